// Makes a set's parity while its bodies pass by: each body is added at once
// into the parity stripes of its group that the encoder makes, and only
// those are held. An encoder makes the parity parts of a run of numbers
// (ParityPasses cuts a set into runs within a memory budget), and the
// manifests of every group, each body's length and CRC-32, whatever its
// run.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "parity/parity_bodies.h"
#include "parity/parity_code.h"
#include "parity/parity_layout.h"
#include "parity/parity_part_format.h"

namespace dovetrax {

// Runs of parity part numbers [first, end), in order, each holding at most
// `budget` bytes of parity stripes (one part at the least).
std::vector<std::pair<std::uint32_t, std::uint32_t>> ParityPasses(const ParityLayout& layout, std::uint64_t budget);

class ParityEncoder : public BodySink {
 public:
  // Makes parity parts `first` to `end - 1`; throws std::bad_alloc when
  // their stripes do not fit in memory.
  ParityEncoder(const ParityLayout& layout, std::uint32_t first, std::uint32_t end);
  // All of the set's parity parts at once.
  explicit ParityEncoder(const ParityLayout& layout) : ParityEncoder(layout, 1, ParityParts(layout) + 1) {}
  void BeginBody(std::uint32_t data_part) override;
  void AddBytes(const std::uint8_t* bytes, std::size_t size) override;
  void EndBody() override;

  // Bodies may come in any order, each once; the parity is the same.
  // False when a body was longer than L, a part number fell outside the
  // set or came twice, or a body is still missing: the layout does not
  // describe the bodies given.
  bool fits() const { return fits_ && given_count_ == layout_.data_parts; }
  const std::vector<BodyEntry>& Entries(std::uint32_t group) const { return entries_[group - 1]; }
  // The stripes parity part j (of the run) carries, one after the other.
  const std::uint8_t* PartStripes(std::uint32_t parity_part) const;

 private:
  // What the run makes of one group at one stripe position: parity shards
  // first to first + count - 1, and where their stripes lie.
  struct Slice {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    const ParityEncoderTables* tables = nullptr;
  };
  struct GroupParity {
    std::uint32_t first_stripe = 0;  // of the run, within the group
    std::uint32_t end_stripe = 0;
    std::vector<std::uint8_t> stripes;
    Slice slices[kParityStripes];
  };

  ParityLayout layout_;
  std::uint32_t width_;
  std::vector<GroupParity> groups_;
  std::vector<std::vector<BodyEntry>> entries_;  // per group
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::unique_ptr<ParityEncoderTables>> tables_;
  bool fits_ = true;
  std::vector<bool> given_;  // by data part
  std::uint32_t given_count_ = 0;
  // The body being added.
  std::uint32_t part_ = 0;
  std::uint64_t offset_ = 0;
  std::uint32_t crc_ = 0;
  GroupParity* current_ = nullptr;
  std::uint32_t member_ = 0;
};

}  // namespace dovetrax

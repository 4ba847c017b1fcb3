// Makes a set's parity while its bodies pass by: each body is added at once
// into the parity stripes of its group that the encoder makes, and only
// those are held. An encoder makes the parity parts of a run of numbers
// (ParityPasses cuts a set into runs within a memory budget), or those of
// chosen groups, and the manifests of every group, each body's length and
// CRC-32, whatever its run.
//
// Threads: what the encoder holds of one group (its stripes, its manifest,
// which of its bodies came) is touched only by the bodies of that group,
// and the tables of the code are only read once it is made. So AddBody may
// run on several threads at once for bodies of different groups, as long
// as the bodies of one group are added by one thread at a time; the body
// by body calls (BeginBody, AddBytes, EndBody) keep the body being added
// in the encoder and are for one thread alone. What the encoder tells
// (fits, Entries, PartStripes) is read once every thread that added is
// done.
#pragma once

#include <atomic>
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

// The parity parts of group `group`, in order (group + c x G).
std::vector<std::uint32_t> GroupParityParts(const ParityLayout& layout, std::uint32_t group);

class ParityEncoder : public BodySink {
 public:
  // Makes parity parts `first` to `end - 1`; throws std::bad_alloc when
  // their stripes do not fit in memory.
  ParityEncoder(const ParityLayout& layout, std::uint32_t first, std::uint32_t end);
  // All of the set's parity parts at once.
  explicit ParityEncoder(const ParityLayout& layout) : ParityEncoder(layout, 1, ParityParts(layout) + 1) {}
  // Makes the parity parts listed, the parts of each group a run of its
  // parts (GroupParityParts), and the manifests of their groups alone; the
  // same throw.
  ParityEncoder(const ParityLayout& layout, const std::vector<std::uint32_t>& parity_parts);

  void BeginBody(std::uint32_t data_part) override;
  void AddBytes(const std::uint8_t* bytes, std::size_t size) override;
  void EndBody() override;
  // A whole body at once, as BeginBody, AddBytes and EndBody would add it.
  void AddBody(std::uint32_t data_part, const std::uint8_t* bytes, std::size_t size);

  // True when the encoder makes parity of group `group`: its bodies are
  // the ones it needs.
  bool Makes(std::uint32_t group) const {
    return group >= 1 && group <= layout_.groups && !groups_[group - 1].stripes.empty();
  }
  const ParityLayout& layout() const { return layout_; }
  // Bodies may come in any order, each once; the parity is the same.
  // False when a body was longer than L, a part number fell outside the
  // set or came twice, or a body of a group it makes parity of is still
  // missing: the layout does not describe the bodies given.
  bool fits() const;
  const std::vector<BodyEntry>& Entries(std::uint32_t group) const { return groups_[group - 1].entries; }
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
    std::vector<BodyEntry> entries;  // the manifest, in member order
    std::vector<std::uint8_t> given;  // by member
    std::uint32_t given_count = 0;
    bool fits = true;
  };
  // A body being added: where it stands and what it sums to so far.
  struct Cursor {
    std::uint32_t part = 0;
    std::uint64_t offset = 0;
    std::uint32_t crc = 0;
    GroupParity* group = nullptr;
    std::uint32_t member = 0;
  };

  void SetUp(const std::vector<std::uint32_t>& parity_parts, bool every_manifest);
  // False for a part outside the set, which is noted.
  bool Begin(Cursor& cursor, std::uint32_t data_part);
  void Add(Cursor& cursor, const std::uint8_t* bytes, std::size_t size) const;
  void End(const Cursor& cursor);

  ParityLayout layout_;
  std::uint32_t width_;
  std::vector<GroupParity> groups_;
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::unique_ptr<ParityEncoderTables>> tables_;
  std::atomic<bool> stray_{false};  // a part outside the set came
  Cursor cursor_;  // of BeginBody, AddBytes and EndBody
};

}  // namespace dovetrax

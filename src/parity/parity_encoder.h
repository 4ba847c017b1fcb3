// Makes a set's parity while its bodies pass by once: each body is added
// into its group's parity stripes at once and only the parity is held
// (G x P x L bytes in all), with each body's length and CRC-32 for the
// manifests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "parity/parity_bodies.h"
#include "parity/parity_code.h"
#include "parity/parity_layout.h"
#include "parity/parity_part_format.h"

namespace dovetrax {

class ParityEncoder : public BodySink {
 public:
  explicit ParityEncoder(const ParityLayout& layout);
  void BeginBody(std::uint32_t data_part) override;
  void AddBytes(const std::uint8_t* bytes, std::size_t size) override;
  void EndBody() override;

  // False when a body was longer than L or a part number fell outside the
  // set: the layout does not describe the bodies given.
  bool fits() const { return fits_; }
  const std::vector<BodyEntry>& Entries(std::uint32_t group) const { return entries_[group - 1]; }
  // The stripes parity part j carries, one after the other.
  const std::uint8_t* PartStripes(std::uint32_t parity_part) const;

 private:
  const ParityEncoderTables& TablesFor(std::uint32_t members);

  ParityLayout layout_;
  std::uint32_t width_;
  std::vector<std::vector<std::uint8_t>> parity_;       // per group: P x S stripes
  std::vector<std::vector<BodyEntry>> entries_;         // per group
  std::map<std::uint32_t, std::unique_ptr<ParityEncoderTables>> tables_;  // by group size
  bool fits_ = true;
  // The body being added.
  std::uint32_t part_ = 0;
  std::uint64_t offset_ = 0;
  std::uint32_t crc_ = 0;
  const ParityEncoderTables* current_ = nullptr;
};

}  // namespace dovetrax

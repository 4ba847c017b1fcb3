// What a recover does with parity. It hands over every line it reads
// outside a data part (parity parts live there), measures each data part's
// body as it passes (length and CRC-32), and at the end of reading asks
// for the plan: which parts are missing or damaged and whether the parity
// read can rebuild them. Parity parts are held until the set is known,
// since the files can hold them before the first trailer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "parity/parity_bodies.h"
#include "parity/parity_part_reader.h"
#include "parity/parity_set.h"
#include "text/short_text.h"

namespace dovetrax {

class ParityRecovery : public BodySink {
 public:
  // A line outside any data part. True when it belongs to a parity part;
  // false when the caller reads it as it would without parity (a header
  // that ends a parity part cut short included).
  bool TakeLine(const ShortText& line);
  // A file ended: a parity part cut short in it is left out.
  void EndFile();
  // How many parity parts were read whole, of any set.
  std::uint32_t parts_read() const { return static_cast<std::uint32_t>(parts_.size()); }

  // The body of each data part as it is read.
  void BeginBody(std::uint32_t data_part) override;
  void AddBytes(const std::uint8_t* bytes, std::size_t size) override;
  void EndBody() override;

  // Once the set is known: its parity parts are gathered (others left out)
  // and the plan made from the bodies measured.
  RebuildPlan Plan(const ParitySetName& name);
  // After Plan: the parity of the set.
  const ParitySet& set() const { return *set_; }
  // After Plan: parity parts left out, as contradicting the set or each
  // other; parts of another set are not counted.
  std::uint32_t refused() const { return refused_; }

 private:
  ParityPartReader reader_;
  bool inside_ = false;
  std::vector<ParityPart> parts_;
  std::optional<ParitySet> set_;
  std::uint32_t refused_ = 0;
  std::vector<std::optional<BodyEntry>> measured_;
  std::uint32_t part_ = 0;
  BodyEntry body_;
};

}  // namespace dovetrax

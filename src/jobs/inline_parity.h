// The quick way with parity for a numbered set, while NAME.!1, NAME.!2, ...
// are read in order: when NAME.!k is not there, the parts of k's group are
// read once more with the parity files NAME.!P1, ... and the lost parts of
// the group rebuilt at once, so that part k goes into NAME.VEK in its place
// and the parts after it need not wait. A group where anything is in doubt
// (a damaged part, too little parity, parity parts of more than one layout)
// is left to the full way after the reading (parity_repair.h), which finds
// the same and says what it is.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "jobs/parity_repair.h"
#include "jobs/part_gathering.h"
#include "parity/parity_layout.h"
#include "text/short_text.h"

namespace dovetrax {

class InlineParity {
 public:
  InlineParity(Gathering& g, const ShortText& stem, ParityNotes& notes) : g_(g), stem_(stem), notes_(notes) {}
  // Part `number` of the set is not there: true when it was rebuilt and is
  // put in its place.
  bool Supply(std::uint32_t number);
  // The parts put in, in order.
  const std::vector<std::uint32_t>& rebuilt() const { return rebuilt_; }

 private:
  bool FindLayout();
  void RebuildGroup(std::uint32_t group);

  Gathering& g_;
  ShortText stem_;
  ParityNotes& notes_;
  bool looked_ = false;
  std::optional<ParityLayout> layout_;
  std::map<std::uint32_t, bool> tried_;          // by group
  std::map<std::uint32_t, std::string> held_;    // rebuilt parts not yet put in
  std::uint64_t held_bytes_ = 0;
  std::vector<std::uint32_t> rebuilt_;
};

}  // namespace dovetrax

// What the spool holds of a set, told from the names of its messages
// alone, so that each delivery decides without reading the others: a
// message's name ends in ",CODE", the parts of the set it carries
// ("d1-3_7.p2": data parts 1 to 3 and 7, parity part 2; "x" when that
// would not fit a name, and the message is read again). With the set's
// parity layout, kept beside its messages, it tells whether the parity
// held rebuilds what is missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/job_state.h"
#include "jobs/part_census.h"
#include "mail/spool.h"
#include "parity/parity_layout.h"
#include "parts/part_assembly.h"

namespace dovetrax {

// Numbers in order as runs: "1-3, 7" with ", " as `separator`.
std::string NumberRunsText(std::vector<std::uint32_t> numbers, std::string_view separator);

// The key of a set as the spool keeps it: its checksum token, total and
// name, a line each.
std::string SetKeyText(const SetKey& key);
std::optional<SetKey> ReadSetKeyText(std::string_view text);
// A short word for the set's folder, from its key.
std::string SetIdWord(const std::string& key_text);

// The code of the parts of `set` among `parts`; "x" when it would be long.
std::string PartCode(const std::vector<CensusPart>& parts, const SetKey& set);
// The code of a message name ("NAME,CODE"): false for "x" or a name
// without a code that reads.
bool ReadPartCode(std::string_view message_name, std::vector<std::uint32_t>& data,
                  std::vector<std::uint32_t>& parity);

std::string LayoutText(const ParityLayout& layout);
std::optional<ParityLayout> ReadLayoutText(std::string_view text);

struct SetHolding {
  std::uint32_t total = 0;
  std::vector<bool> data;             // by part number, from 1
  std::vector<std::uint32_t> parity;  // parity parts held, in order
  std::optional<ParityLayout> layout;

  explicit SetHolding(std::uint32_t total_parts) : total(total_parts), data(total_parts + 1, false) {}
  void AddData(std::uint32_t number);
  void AddParity(std::uint32_t number);
  std::vector<std::uint32_t> Missing() const;
  bool Complete() const { return Missing().empty(); }
  // Every missing part can be rebuilt from the parity held: in each group,
  // at each stripe position, as many parity stripes as parts missing.
  bool Rebuildable() const;
  // The number of parity parts of the set, when the layout is known.
  std::uint32_t ParityTotal() const { return layout ? ParityParts(*layout) : 0; }
};

}  // namespace dovetrax

namespace dovetrax {

// What the spool holds of set `id` (of `key`): from the names of its
// messages, the message itself where a name tells nothing, and its layout
// note.
SetHolding ReadSetHolding(JobState& state, const Spool& spool, const std::string& id, const SetKey& key);

}  // namespace dovetrax

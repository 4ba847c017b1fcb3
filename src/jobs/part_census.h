// What a file holds, without gathering it: every whole part in it, data
// parts by their trailers and parity parts read whole and checked, each
// with the set it belongs to. The mail jobs use it to name a part file's
// message and to sort a mail into its set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobs/job_state.h"
#include "parity/parity_layout.h"
#include "parts/part_assembly.h"
#include "text/short_text.h"

namespace dovetrax {

struct CensusPart {
  bool parity = false;
  SetKey set;               // the checksum token, the data parts and the name
  std::uint32_t number = 0;  // i of a data part, j of a parity part
  // Of a parity part: the set's parity layout and where the part stands.
  ParityLayout layout;
  ParityPlace place;
};

// The parts in the file, in the order they stand, by the reading rules of
// part files (saved mail decoded); nothing when it cannot be opened or
// read, and then `problem`, when given, says why if the file needs the
// mail module and it cannot be had (empty otherwise). Reads through the
// job input.
std::optional<std::vector<CensusPart>> CensusOfFile(JobState& state, const ShortText& name,
                                                    std::string* problem = nullptr);

}  // namespace dovetrax

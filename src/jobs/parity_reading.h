// One reading of a set's files for its parity: the body of the first copy
// of every data part of the set, measured by its line checks
// (parity/body_facts.h), and every parity part read whole among the lines
// outside the data parts. Bodies come whole (a body is at most the longest
// a part can hold), one at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "jobs/job_state.h"
#include "parity/body_facts.h"
#include "parity/parity_part_reader.h"
#include "parts/part_assembly.h"
#include "text/name_list.h"
#include "text/short_text.h"

namespace dovetrax {

struct SetReading {
  // A data part's body, its lines with CR LF, and its facts.
  std::function<void(std::uint32_t number, std::string_view body, BodyFacts& facts)> body;
  // A parity part and the file it came in.
  std::function<void(ParityPart& part, const ShortText& file)> parity;
  // Parity parts with their stripes (else without, checked by their CRC-32
  // only).
  bool stripes = false;
};

// Reads the files in order; nothing when all were read, otherwise the file
// that could not be read.
std::optional<ShortText> ReadSetFiles(JobState& state, const NameList& files, const SetKey& key,
                                      const SetReading& reading);

}  // namespace dovetrax

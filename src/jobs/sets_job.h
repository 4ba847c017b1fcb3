// What the spool of the mail filter holds, set by set, for `dovetrax
// sets`: each set's name, the parts there of its total, the numbers
// missing, the parity held, the age of its newest part and, for a set
// that came whole but was not restored, why. Sets whose newest part is
// older than a number of days can be removed, and so are the records of
// sets restored that long ago.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jobs/job_run.h"
#include "mail/spool.h"
#include "parts/part_assembly.h"

namespace dovetrax {

struct SpoolSet {
  std::string id;
  SetKey key;
  std::uint32_t present = 0;
  std::vector<std::uint32_t> missing;
  std::uint32_t parity_held = 0;
  std::uint32_t parity_total = 0;  // 0 when no parity part came
  std::int64_t newest = 0;         // the time of its newest part, in seconds
  std::string reason;              // why it was not restored; empty: it is waiting
};

std::vector<SpoolSet> SpoolSets(JobRun& job, const Spool& spool);

// "photos.zip: 11 of 12 parts, missing 7; parity 1 of 3; newest part 2 h
// old; not restored: REASON", control characters of the name shown as
// \xNN.
std::string SpoolSetLine(const SpoolSet& set, std::int64_t now);

// Removes the sets whose newest part is more than `days` old, and the
// records of restored sets as old; the sets removed. Under the lock.
std::vector<SpoolSet> ExpireSpoolSets(JobRun& job, Spool& spool, std::uint32_t days, std::int64_t now);

}  // namespace dovetrax

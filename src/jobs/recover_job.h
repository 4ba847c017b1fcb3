#pragma once

#include <optional>
#include <vector>

#include "jobs/job_run.h"
#include "parts/part_assembly.h"
#include "text/name_list.h"
#include "text/short_text.h"

namespace dovetrax {

// A set met in the files, and the files it was met in.
struct RecoveredSet {
  SetKey key;
  NameList files;
};

// How a recover ended: done or not, the set it gathered (none when no
// trailer was read), and the other sets whose parts stood in the same files
// and were left out; each can be recovered as its own set with RecoverFiles.
struct RecoverOutcome {
  bool done = false;
  std::optional<SetKey> set;
  std::vector<RecoveredSet> other_sets;
};

// Joins the parts starting at the first part file (NAME.!1, NAME.!2, ...),
// each in the place its trailer gives it, checks, converts back and unpacks
// a ZIP or ARJ archive. Reports through the job's report.
RecoverOutcome RecoverJob(JobRun& job, const ShortText& first_part_name);
// The same from the files given, each read once, whole, in the order
// given: every set whose parts stand in them is recovered in turn, in the
// order first met, each into a NAME.VEK of its own named after its own
// trailer name; or only the set `wanted`, the others then left out. Done
// when every set recovered is; `set` is the first of them.
RecoverOutcome RecoverFiles(JobRun& job, const NameList& files,
                            const std::optional<SetKey>& wanted = std::nullopt);

}  // namespace dovetrax

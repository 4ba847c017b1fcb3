#pragma once

#include <cstdint>

#include "jobs/job_run.h"
#include "text/short_text.h"

namespace dovetrax {

// Converts the source to NAME.VEK, scans it and cuts it into parts (or one
// block file), reporting everything through the job's report. With
// `parity` above 0 (and K of 4 or more) parity parts follow the data parts,
// so that a recover rebuilds any `parity` lost parts of each group.
void SplitJob(JobRun& job, const ShortText& source, const ShortText& addressee, std::uint8_t k,
              std::uint32_t parity = 0);
// Copies the lines of one part from the job input to the job output.
void CopyPartLines(JobRun& job);

}  // namespace dovetrax

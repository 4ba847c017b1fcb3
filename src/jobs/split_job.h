#pragma once

#include <cstdint>

#include "jobs/job_context.h"
#include "text/short_text.h"

namespace dovetrax {

// Converts the source to NAME.VEK, scans it and cuts it into parts (or one
// block file), reporting everything through the job's report.
void SplitJob(JobRun& job, const ShortText& source, const ShortText& addressee, std::uint8_t k);
// The same in the status window of the full-screen program.
void SplitJob(JobContext& job, const ShortText& source, const ShortText& addressee, std::uint8_t k);
// Copies the lines of one part from the job input to the job output.
void CopyPartLines(JobRun& job);

}  // namespace dovetrax

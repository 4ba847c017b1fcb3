#pragma once

#include "jobs/job_context.h"
#include "text/short_text.h"

namespace dovetrax {

// Joins the parts starting at the first part file, checks, converts back
// and unpacks a ZIP or ARJ archive.
// Reports through the job's report.
void RecoverJob(JobRun& job, const ShortText& first_part_name);
// The same in the status window of the full-screen program.
void RecoverJob(JobContext& job, const ShortText& first_part_name);

}  // namespace dovetrax

// How every job that got past the start of its work ends: its DONE text or
// the failure prompt under the message that stands on row 18, a wait that a
// key ends, the status window closed and the cursor given back.
#pragma once

#include "jobs/job_context.h"
#include "text/short_text.h"

namespace dovetrax {

void EndJob(JobContext& job, bool succeeded, const ShortText& done_text);

}  // namespace dovetrax

// The real jobs behind the dialog. Kept apart from the dialog so that a
// program that hands the dialog its own starters does not pull in the jobs.
#include "dialog/job_dialog.h"
#include "status/full_screen_jobs.h"

namespace dovetrax {

JobStarters JobStarters::Real() {
  JobStarters starters;
  starters.split = [](JobContext& job, const ShortText& source, const ShortText& addressee,
                      std::uint8_t k) { SplitJob(job, source, addressee, k); };
  starters.recover = [](JobContext& job, const ShortText& first_part) { RecoverJob(job, first_part); };
  return starters;
}

}  // namespace dovetrax

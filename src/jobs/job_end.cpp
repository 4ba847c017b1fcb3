/*
 * Ends a job on screen: on failure the key prompt takes the row 7 place that done_text fills on
 * success.
 */
#include "jobs/job_end.h"

#include "jobs/status_window.h"

namespace dovetrax {

namespace {
// 20 seconds at most, in milliseconds.
constexpr int kClosingWaitMs = 20000;
}  // namespace

void EndJob(JobContext& job, bool succeeded, const ShortText& done_text) {
  Console& console = job.console();
  if (succeeded) {
    PutField(console, 20, 7, done_text);
    PutField(console, 21, 18, "PRESS ANY KEY ...");
  } else {
    // The trailing blanks overwrite what a longer earlier text left there.
    PutField(console, 20, 7, "PRESS ANY KEY ...     ");
  }
  job.kit.WaitKey(kClosingWaitMs);
  job.kit.CloseWindow();
  job.cursor.RestoreCursor();
}

}  // namespace dovetrax

// A restored ZIP or ARJ archive unpacked on the archiver screen, into a new
// folder beside it named after its stem (HOLIDAY.ZIP into HOLIDAY/, or
// "HOLIDAY (2)/" when that name is taken), never into the current folder:
// whatever paths the archive stores, the archiver puts nothing outside that
// folder (both archivers take a stored "../" or "/" apart from the path they
// are given). A note names the folder; on the full screen the archiver's
// own lines show it ("inflating: HOLIDAY/...").
#pragma once

#include "jobs/job_run.h"
#include "text/short_text.h"

namespace dovetrax {

// `restored` is the file the converter restored, by the name it lies
// under; a name that is no ZIP or ARJ archive is left alone. False only
// when the archiver had to be stopped, or a termination signal came; the
// job then fails (the message for a stopped archiver is shown here).
bool UnpackArchive(JobRun& job, const ShortText& restored);

}  // namespace dovetrax

/*
 * Gives each job a status window to report in. Every function builds a StatusWindowReport that
 * lasts for the call, then passes it on, directly or inside a JobRun, to the overload of the same
 * name that takes it.
 */
#include "status/full_screen_jobs.h"

#include "jobs/recover_job.h"
#include "jobs/split_job.h"
#include "status/status_window_report.h"

namespace dovetrax {

void SplitJob(JobContext& job, const ShortText& source, const ShortText& addressee, std::uint8_t k,
              std::uint32_t parity) {
  StatusWindowReport window(job.windows, job.cursor);
  JobRun run{window, job.state, job.program_folder};
  // The JobRun argument selects the job's own overload, so this is no recursion.
  SplitJob(run, source, addressee, k, parity);
}

void RecoverJob(JobContext& job, const ShortText& first_part_name) {
  StatusWindowReport window(job.windows, job.cursor);
  JobRun run{window, job.state, job.program_folder};
  RecoverJob(run, first_part_name);
}

bool ScanFile(Console& console, JobState& state, const ShortText& name,
              std::optional<std::uint64_t>& text_lines) {
  // The scan draws in a window that is already open, so the report gets the console alone, without
  // the cursor control.
  StatusWindowReport fields(console);
  return ScanFile(fields, state, name, text_lines);
}

bool ScanFile(Console& console, JobState& state, const ShortText& name) {
  StatusWindowReport fields(console);
  return ScanFile(fields, state, name);
}

LaunchResult RunExternal(JobContext& job, const ShortText& program, const ShortText& parameters,
                         bool show_size) {
  StatusWindowReport window(job.windows, job.cursor);
  JobRun run{window, job.state, job.program_folder};
  return RunExternal(run, program, parameters, show_size);
}

}  // namespace dovetrax

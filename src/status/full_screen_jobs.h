// The jobs as the full-screen program starts them: each runs with a status
// window (status_window_report.h) as its report.
#pragma once

#include <cstdint>
#include <optional>

#include "jobs/file_scan.h"
#include "jobs/launcher.h"
#include "status/job_context.h"
#include "text/short_text.h"

namespace dovetrax {

void SplitJob(JobContext& job, const ShortText& source, const ShortText& addressee, std::uint8_t k,
              std::uint32_t parity = 0);
void RecoverJob(JobContext& job, const ShortText& first_part_name);
// The scan (file_scan.h) in the fields of an open status window on `console`.
bool ScanFile(Console& console, JobState& state, const ShortText& name);
bool ScanFile(Console& console, JobState& state, const ShortText& name,
              std::optional<std::uint64_t>& text_lines);
LaunchResult RunExternal(JobContext& job, const ShortText& program, const ShortText& parameters,
                         bool show_size);

}  // namespace dovetrax

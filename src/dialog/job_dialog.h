// The dialog that Split and Recover run: asks for the file (or offers the
// picker), the split options, and starts the job with its window closed.
#pragma once

#include <cstdint>
#include <functional>

#include "kit/kit.h"
#include "status/job_context.h"
#include "text/short_text.h"

namespace dovetrax {

// The two jobs the dialog can start; the real ones by default, a recorder in
// tests.
struct JobStarters {
  std::function<void(JobContext&, const ShortText& source, const ShortText& addressee, std::uint8_t k)> split;
  std::function<void(JobContext&, const ShortText& first_part)> recover;
  static JobStarters Real();
};

// The dialog draws with `kit` (the picker too); the job it starts gets `job`.
void JobDialog(Kit& kit, JobContext& job, const ShortText& title, bool split_mode,
               const JobStarters& starters = JobStarters::Real());
// 68 blanks from column 7 of row 11, cursor left at 7,11.
void ClearInputLine(Console& console);

}  // namespace dovetrax

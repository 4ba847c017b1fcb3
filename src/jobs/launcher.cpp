// RunExternal: finds an outside program, shows the size of the file it is
// given when the job asks for it, and runs it with the parameter line turned
// into arguments. The program's output goes into the screen from the cursor.
#include "jobs/launcher.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "entry/beep.h"
#include "jobs/decimal_text.h"
#include "jobs/parameter_words.h"
#include "jobs/program_search.h"
#include "jobs/status_window.h"
#include "platform/files/file_services.h"
#include "platform/program_runner.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

constexpr std::uint8_t kValueAttribute = 0x7E;  // yellow on light grey
constexpr int kNotFoundWaitMs = 2000;

// The File size field: the size in whole kilobytes; 0 when the directory
// search finds no file of that name.
void ShowFileSize(JobContext& job, const ShortText& name) {
  const std::uint64_t bytes = FindFileSize(name).value_or(0);
  PutField(job.console(), 58, 12, DecimalText(bytes / 1024) + " Kbytes");
}

void ReportNotFound(JobContext& job, const ShortText& program) {
  PutField(job.console(), 21, 18, "DOVETRAX: F(01) Fata error!   can't find: " + program);
  Beep(job.console());
  job.kit.WaitKey(kNotFoundWaitMs);
}

}  // namespace

LaunchResult RunExternal(JobContext& job, const ShortText& program, const ShortText& parameters,
                         bool showSize) {
  LaunchResult result;
  const std::optional<std::string> path = FindProgram(program, std::getenv("PATH"), job.program_folder);
  if (!path) {
    ReportNotFound(job, program);
  } else {
    if (showSize) {
      ShowFileSize(job, parameters);
      job.kit.MoveCursor(7, 16);
      job.console().SetTextAttr(kValueAttribute);
    }
    const std::vector<std::string> arguments = ParameterWords(LowerText(parameters));
    const ProgramRun run = RunOnTerminal(job.console(), *path, arguments);
    result.found = true;
    result.exit_status = run.started ? run.exit_status : -1;
  }
  job.console().SetTextAttr(kValueAttribute);
  return result;
}

}  // namespace dovetrax

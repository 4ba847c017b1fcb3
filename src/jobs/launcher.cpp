// RunExternal: finds an outside program, reports the size of the file it is
// given when the job asks for it, and runs it with the parameter line turned
// into arguments through the job's report.
#include "jobs/launcher.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jobs/job_messages.h"
#include "jobs/parameter_words.h"
#include "jobs/program_search.h"
#include "platform/files/file_exists.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

// Finds the program and runs it with the arguments that `arguments` makes,
// after the size of `sized` (when there is one) is shown.
template <typename MakeArguments>
LaunchResult Launch(JobRun& job, const ShortText& program, const ShortText* sized, ProgramPlace place,
                    MakeArguments arguments, const ProgramEnvironment& environment = {}) {
  LaunchResult result;
  const std::optional<std::string> path = FindProgram(program, std::getenv("PATH"), job.program_folder);
  if (!path) {
    job.report.ProgramNotFound(FatalMessage("F(01)", "can't find: " + program));
    return result;
  }
  // The File size field: the size in whole kilobytes; 0 when the directory
  // search finds no file of that name.
  if (sized != nullptr) job.report.FileSize(FindFileSize(*sized).value_or(0) / 1024);
  ProgramRun run = job.report.RunProgram(place, *path, arguments(), environment);
  result.found = true;
  result.exit_status = run.started ? run.exit_status : -1;
  result.report = std::move(run.report);
  result.stopped = run.stopped;
  return result;
}

ProgramPlace PlaceOf(bool show_size) { return show_size ? ProgramPlace::kStatusWindow : ProgramPlace::kArchiver; }

}  // namespace

std::string FileArgument(std::string_view name) {
  if (name.starts_with('-')) return "./" + std::string(name);
  return std::string(name);
}

LaunchResult RunExternal(JobRun& job, const ShortText& program, const ShortText& parameters, bool show_size) {
  return Launch(job, program, show_size ? &parameters : nullptr, PlaceOf(show_size),
                [&parameters] { return ParameterWords(LowerText(parameters)); });
}

LaunchResult RunExternal(JobRun& job, const ShortText& program, const std::vector<std::string>& arguments,
                         bool show_size, const ProgramEnvironment& environment) {
  // The size field shows the file the first argument names.
  const ShortText first = arguments.empty() ? ShortText() : ShortText(arguments.front());
  return Launch(
      job, program, show_size ? &first : nullptr, PlaceOf(show_size), [&arguments] { return arguments; },
      environment);
}

LaunchResult RunCheck(JobRun& job, const ShortText& program, const std::vector<std::string>& arguments) {
  return Launch(job, program, nullptr, ProgramPlace::kStatusWindow, [&arguments] { return arguments; });
}

}  // namespace dovetrax

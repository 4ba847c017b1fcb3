#include "cli/collect_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>

#include "cli/command_runner.h"
#include "cli/send_command.h"
#include "jobs/collect_job.h"
#include "jobs/sets_job.h"
#include "platform/files/folder_paths.h"
#include "platform/system_clock.h"

namespace dovetrax {

namespace {

// A folder the user named, taken from the folder the program started in.
std::string Absolute(const std::string& path) { return PathFrom(CurrentFolder(), path); }

std::string SpoolOf(const std::string& given) { return given.empty() ? DefaultSpool() : Absolute(given); }

int TryAgain(const std::string& reason) {
  std::cerr << "dovetrax: collect: " << reason << " (the mail system keeps the message and delivers it again)\n";
  return kExitTryAgain;
}

}  // namespace

std::string DefaultSpool() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/dovetrax";
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.local/state/dovetrax";
}

int RunCollect(const CollectCommand& command, LineReport& report, const std::string& program_folder) {
  const std::string root = SpoolOf(command.spool);
  const std::string home = HomeFolder();
  const std::string into = command.into.empty() ? (home.empty() ? std::string() : home + "/Dovetrax")
                                                : Absolute(command.into);
  if (root.empty() || into.empty()) return TryAgain("no home folder for the spool and the restored files");
  Spool spool(root);
  // The job's scratch files are made in the current folder: the spool's
  // own, whatever folder the mail system runs the filter in.
  if (!spool.Prepare() || !ChangeFolder(root)) {
    return TryAgain("can't write the spool " + root + ": " + std::strerror(errno));
  }
  SystemClock clock;
  JobState state;
  JobRun run{report, state, program_folder, false};
  const CollectOutcome outcome = CollectMessage(run, spool, into, clock, STDIN_FILENO);
  for (const std::string& path : outcome.restored) std::cout << path << '\n';
  std::cout.flush();
  if (outcome.kind == CollectOutcome::Kind::kTryAgain) return TryAgain(outcome.reason);
  return kExitDone;
}

int RunSets(const SetsCommand& command, LineReport& /*report*/, const std::string& program_folder) {
  const std::string root = SpoolOf(command.spool);
  Spool spool(root);
  if (!IsFolder(root)) return kExitDone;  // nothing came yet
  if (!ChangeFolder(root)) {
    std::cerr << "dovetrax: can't enter the spool " << root << ": " << std::strerror(errno) << '\n';
    return kExitFailed;
  }
  JobState state;
  LineReport quiet(std::cerr, false);
  quiet.SetVerbosity(Verbosity::kQuiet);
  JobRun run{quiet, state, program_folder, false};
  // Under the lock, so that no set is seen half restored or half filed; a
  // spool this user may only read is listed as it stands.
  SystemClock clock;
  const bool locked = WaitForSpoolLock(spool, clock);
  const bool read_only = !locked && (errno == EACCES || errno == EROFS || errno == EPERM);
  if (!locked && (command.expire || !read_only)) {
    std::cerr << "dovetrax: the spool " << root << " is not to be locked: " << std::strerror(errno) << '\n';
    return kExitFailed;
  }
  const std::int64_t now = std::time(nullptr);
  if (!command.expire) {
    for (const SpoolSet& set : SpoolSets(run, spool)) std::cout << SpoolSetLine(set, now) << '\n';
    return kExitDone;
  }
  for (const SpoolSet& set : ExpireSpoolSets(run, spool, command.expire_days, now)) {
    std::cout << "expired: " << SpoolSetLine(set, now) << '\n';
  }
  return kExitDone;
}

}  // namespace dovetrax

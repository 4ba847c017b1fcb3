/*
 * Mails files through the send job and turns the outcome into an exit code. Both commands meet in
 * Send, which starts each run with a fresh job state. A plain send passes its files on with no
 * set, while the mail after a split first works out the names the split wrote and the set they
 * belong to.
 */
#include "cli/send_command.h"

#include <cstdlib>
#include <optional>

#include "jobs/part_census.h"
#include "jobs/send_job.h"
#include "parity/parity_part_format.h"
#include "parts/part_name.h"
#include "platform/files/file_exists.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

// A refusal of 75 is passed on as it is; another one, say 70, comes out as 1.
int ExitOf(const SendOutcome& outcome) {
  if (outcome.done) return 0;
  return outcome.refusal == kExitTryAgain ? kExitTryAgain : 1;
}

int Send(const MailRoute& route, const std::vector<ShortText>& files, const std::optional<SetKey>& only_set,
         LineReport& report, const std::string& program_folder) {
  JobState state;
  JobRun run{report, state, program_folder};
  return ExitOf(SendPartFiles(run, route, files, only_set));
}

MailRoute RouteOf(const std::vector<std::string>& addresses, const MailOptions& options) {
  return MailRoute{addresses, options.from, SendmailProgram(options)};
}

}  // namespace

std::string SendmailProgram(const MailOptions& options) {
  if (!options.sendmail.empty()) return options.sendmail;
  // A variable set to an empty text counts as not set.
  const char* named = std::getenv("DOVETRAX_SENDMAIL");
  if (named != nullptr && named[0] != '\0') return named;
  return "/usr/sbin/sendmail";
}

int RunSend(const SendCommand& command, LineReport& report, const std::string& program_folder) {
  return Send(RouteOf(command.addresses, command.mail_options), command.files, std::nullopt, report,
              program_folder);
}

// Without a block file `total_parts` must be at least 1, as the set is read from the first name. A
// source docs/HOLIDAY.TXT gives the stem HOLIDAY, so the names lie in the current folder.
int MailSplitParts(const SplitCommand& command, const ShortText& source, std::uint32_t total_parts,
                   LineReport& report, const std::string& program_folder) {
  const ShortText stem = StripExtension(StripPath(source));
  std::vector<ShortText> files;
  if (command.block) {
    files.push_back(stem + ".BLK");
  } else {
    for (std::uint32_t i = 1; i <= total_parts; ++i) files.push_back(PartFileName(stem, i));
    // The number of parity files written is not handed in: names are tried from 1 up to the first
    // that does not exist.
    for (std::uint32_t j = 1; command.parity > 0 && FileExists(ParityFileName(stem, j)); ++j) {
      files.push_back(ParityFileName(stem, j));
    }
  }
  // The set the split just wrote, so that parity files of an earlier split
  // of the same name stay behind.
  JobState state;
  const std::optional<std::vector<CensusPart>> first = CensusOfFile(state, files.front());
  std::optional<SetKey> set;
  if (first && !first->empty()) set = first->front().set;
  return Send(RouteOf(command.mail, command.mail_options), files, set, report, program_folder);
}

}  // namespace dovetrax

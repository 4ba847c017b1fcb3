/*
 * Mails part files through sendmail, one message per file, in the order given. Files are first
 * examined as a group, so a missing, unreadable or oversized one stops the job before anything is
 * mailed. The files that pass are then read, wrapped in a message and handed to sendmail one at a
 * time; the first failure ends the run, and that file and those after it are listed as not sent.
 * Messages of one set are tied together by the Message-ID of the first one accepted.
 */
#include "jobs/send_job.h"

#include <algorithm>
#include <utility>

#include "jobs/job_messages.h"
#include "jobs/part_census.h"
#include "jobs/spool_holding.h"
#include "mail/mime_module.h"
#include "mail/part_message.h"
#include "parity/parity_layout.h"
#include "platform/files/descriptor_io.h"
#include "platform/files/scratch_file.h"
#include "platform/files/file_exists.h"
#include "platform/sendmail_runner.h"
#include "text/decimal_text.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

// The most of a message line that names files.
constexpr std::size_t kListWidth = 200;
// The largest part file mailed: far more than any part (255 K-bytes), as
// much as mail systems take at most.
constexpr std::uint64_t kLargestMessageBytes = 64ull << 20;

// A file that passed LookAtFiles, with the parts found in it. The list is never empty, which
// SubjectOf and the sending loop rely on when they take its front.
struct Outgoing {
  ShortText file;
  std::vector<CensusPart> parts;
};

// Nothing comes back if the file can't be opened or a read fails midway, so a cut-off body is
// never mailed; an empty file gives an empty string. With full reads, 150000 bytes arrive as
// 65536, 65536 and 18928, and the next read returns 0 and ends the loop.
std::optional<std::string> ReadWhole(const ShortText& name) {
  const int fd = OpenReadDescriptor(name);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[1 << 16];
  long got = 0;
  while ((got = ReadSome(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
  CloseDescriptor(fd);
  if (got < 0) return std::nullopt;
  return bytes;
}

// "NAME part i of N", "NAME parity j of M", or of a file with several
// parts "NAME parts 1-12 of 12".
std::string SubjectOf(const std::vector<CensusPart>& parts) {
  const CensusPart& first = parts.front();
  const std::string name = first.set.name.str();
  if (parts.size() == 1 && first.parity) {
    return name + " parity " + std::to_string(first.number) + " of " + std::to_string(ParityParts(first.layout));
  }
  if (parts.size() == 1) return name + " part " + std::to_string(first.number) + " of " + std::to_string(first.set.total_parts);
  // Parity parts are numbered apart from the data parts, so their numbers stay out of the runs and
  // only the ending "with parity" tells of them.
  std::vector<std::uint32_t> numbers;
  for (const CensusPart& part : parts) {
    if (!part.parity) numbers.push_back(part.number);
  }
  const bool parity = std::any_of(parts.begin(), parts.end(), [](const CensusPart& p) { return p.parity; });
  std::string subject = name + " parts " + NumberRunsText(numbers, ", ") + " of " + std::to_string(first.set.total_parts);
  return parity ? subject + " with parity" : subject;
}

std::string SetLabel(const SetKey& set) {
  return set.checksum_token.str() + " " + std::to_string(set.total_parts) + " " + set.name.str();
}

// The lines "DOVETRAX: LABEL: A, B, ..." that name the files, each within
// the width.
void ReportFiles(JobReport& report, const std::string& label, const std::vector<ShortText>& files) {
  const std::string start = "DOVETRAX: " + label + ": ";
  std::string line = start;
  for (const ShortText& file : files) {
    // The 2 is for the ", " before the name. After "DOVETRAX: sent: " (16 characters), fifteen
    // names of 10 characters make 194; a sixteenth would make 206, so it starts a new line. A line
    // with no name yet takes one of any length, so no line goes out bare.
    if (line.size() > start.size() && line.size() + 2 + file.size() > kListWidth) {
      report.Message(MessageLine::kParts, ShortText(line));
      line = start;
    }
    if (line.size() > start.size()) line += ", ";
    line += file.view();
  }
  if (files.empty()) line += "none";
  if (line.size() > start.size()) report.Message(MessageLine::kParts, ShortText(line));
}

// One matching part is enough: a file that also holds parts of other sets is still mailed whole.
bool BelongsTo(const std::vector<CensusPart>& parts, const SetKey& set) {
  return std::any_of(parts.begin(), parts.end(), [&](const CensusPart& p) { return p.set == set; });
}

// Every file looked at before a message goes out; false after a failure,
// whose message is shown.
bool LookAtFiles(JobRun& job, const std::vector<ShortText>& files, const std::optional<SetKey>& only_set,
                 std::vector<Outgoing>& outgoing) {
  for (const ShortText& file : files) {
    if (!FileExists(file)) {
      job.report.LastMessage(MissingFileMessage(file));
      return false;
    }
    std::string problem;
    // An empty problem text means the file couldn't be read; otherwise the text goes into the
    // message about a needed module.
    std::optional<std::vector<CensusPart>> parts = CensusOfFile(job.state, file, &problem);
    if (!parts) {
      job.report.LastMessage(problem.empty() ? FatalMessage("F(02)", "can't read: " + file)
                                             : NeedsModuleMessage(file, problem));
      return false;
    }
    if (parts->empty()) {
      job.report.LastMessage(FatalMessage("F(08)", "no part in: " + file));
      return false;
    }
    // The filter comes after the census, since only that tells which sets a file holds. A file
    // left out here must still exist, be readable and hold a part, but its size doesn't matter.
    if (only_set && !BelongsTo(*parts, *only_set)) continue;
    // A message is built whole before it goes out; a block file of a large
    // set is no message a mail system takes anyway.
    if (FindFileSize(file).value_or(0) > kLargestMessageBytes) {
      job.report.LastMessage("DOVETRAX: too large for one message: " + file);
      return false;
    }
    outgoing.push_back(Outgoing{file, std::move(*parts)});
  }
  return true;
}

ShortText RefusalMessage(const ShortText& file, const MailRoute& route, const SendmailRun& run) {
  if (!run.started) return FatalMessage("F(01)", "can't find: " + ShortText(route.sendmail));
  return "DOVETRAX: sendmail refused " + file + " (exit " + DecimalText(static_cast<std::uint32_t>(run.exit_status)) + ")";
}

}  // namespace

std::vector<std::string> SendmailArguments(const MailRoute& route) {
  // With -oi a line holding a single dot doesn't end the message, which matters for encoded
  // bodies. The "--" ends the options, so an address starting with a dash is still taken as an
  // address.
  std::vector<std::string> args{"-oi"};
  if (!route.from.empty()) {
    args.emplace_back("-f");
    args.push_back(route.from);
  }
  args.emplace_back("--");
  args.insert(args.end(), route.addresses.begin(), route.addresses.end());
  return args;
}

SendOutcome SendPartFiles(JobRun& job, const MailRoute& route, const std::vector<ShortText>& files,
                          const std::optional<SetKey>& only_set) {
  JobReport& report = job.report;
  report.Open(" SEND PROCESS ");
  report.State("Mailing part files  ");
  SendOutcome outcome;
  std::vector<Outgoing> outgoing;
  // No message has gone out at this point, so the outcome is returned with neither list filled.
  if (!LookAtFiles(job, files, only_set, outgoing)) {
    report.End(false, "");
    return outcome;
  }
  std::string to;
  for (const std::string& address : route.addresses) to += (to.empty() ? "" : ", ") + address;
  report.Destination(ShortText(to));
  report.TotalParts(static_cast<std::uint32_t>(outgoing.size()));
  // Only a few sets are expected per run, so a linear search does.
  std::vector<std::pair<SetKey, std::string>> threads;  // each set's first Message-ID
  const std::vector<std::string> args = SendmailArguments(route);
  for (std::size_t i = 0; i < outgoing.size(); ++i) {
    const Outgoing& out = outgoing[i];
    const std::optional<std::string> body = ReadWhole(out.file);
    SendmailRun run;
    if (body) {
      report.PartRead(static_cast<std::uint32_t>(i + 1), out.file);
      const SetKey& set = out.parts.front().set;
      auto thread = std::find_if(threads.begin(), threads.end(), [&](const auto& t) { return t.first == set; });
      // The last field is empty for the first message of a set. With files A1, A2, B1 of sets A
      // and B, A2 carries the ID of A1, while A1 and B1 carry none.
      PartMessageFields fields{route.from, route.addresses, SubjectOf(out.parts), SetLabel(set),
                               thread == threads.end() ? std::string() : thread->second};
      const std::optional<PartMessage> message = BuildPartMessage(fields, *body);
      if (!message) {
        report.LastMessage(FatalMessage("F(01)", ShortText(MimeModuleProblem())));
        outcome.refusal = -1;
        for (std::size_t j = i; j < outgoing.size(); ++j) outcome.not_sent.push_back(outgoing[j].file);
        break;
      }
      run = RunSendmail(route.sendmail, args, message->text);
      if (run.started && run.exit_status == 0) {
        // Recorded only once sendmail has accepted the message, so later ones never refer to a
        // message that didn't go out.
        if (thread == threads.end()) threads.emplace_back(set, message->message_id);
        outcome.sent.push_back(out.file);
        continue;
      }
      report.LastMessage(RefusalMessage(out.file, route, run));
    } else {
      report.LastMessage(FatalMessage("F(02)", "can't read: " + out.file));
    }
    // Sendmail's own exit status if it ran, -1 if it didn't start.
    outcome.refusal = run.started ? run.exit_status : -1;
    // Starts at i, so the failed file counts as not sent: if the third of five fails, two are in
    // sent and three here.
    for (std::size_t j = i; j < outgoing.size(); ++j) outcome.not_sent.push_back(outgoing[j].file);
    break;
  }
  outcome.done = outcome.not_sent.empty();
  if (!outcome.done) {
    ReportFiles(report, "sent", outcome.sent);
    ReportFiles(report, "not sent", outcome.not_sent);
  }
  report.End(outcome.done, "Send parts DONE        ");
  return outcome;
}

}  // namespace dovetrax

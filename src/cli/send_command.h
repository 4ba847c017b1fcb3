// The mail commands' side of the command line: `dovetrax send` and what
// `split --mail` sends once the split is done, each with its exit code:
// 0 every message went out, 1 the job failed or sendmail refused a
// message, 75 when sendmail said 75 (try again later).
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/line_report.h"
#include "text/short_text.h"

namespace dovetrax {

inline constexpr int kExitTryAgain = 75;

// The program that takes each message: --sendmail, else DOVETRAX_SENDMAIL,
// else /usr/sbin/sendmail.
std::string SendmailProgram(const MailOptions& options);

int RunSend(const SendCommand& command, LineReport& report, const std::string& program_folder);

// After a split of `source` into the current folder: its part files, data
// parts first, then parity parts (or its block file), each mailed.
int MailSplitParts(const SplitCommand& command, const ShortText& source, std::uint32_t total_parts,
                   LineReport& report, const std::string& program_folder);

}  // namespace dovetrax

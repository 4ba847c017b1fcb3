// The send job: part files mailed one message each through sendmail, run
// as `sendmail -oi [-f FROM] -- ADDRESS...` with the message on its input,
// never with -t, so that no line of a message adds a recipient. Each file
// is looked at first (it must hold a part); then the messages go out in
// the order given, those of one set in one thread, and the run stops at
// the first that sendmail refuses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jobs/job_run.h"
#include "parts/part_assembly.h"
#include "text/short_text.h"

namespace dovetrax {

struct MailRoute {
  std::vector<std::string> addresses;  // checked already
  std::string from;                    // empty: left to sendmail
  std::string sendmail;                // the program
};

struct SendOutcome {
  std::vector<ShortText> sent;
  std::vector<ShortText> not_sent;
  // The exit status of a sendmail that refused a message (128 + a signal);
  // -1 when it could not be started; 0 when none refused.
  int refusal = 0;
  bool done = false;
};

// Mails every file that holds a part; with `only_set`, files whose parts
// are all of another set are left out (the old parity parts of an earlier
// split of the same name). A file that is not there or holds no part
// fails the job before anything is sent.
SendOutcome SendPartFiles(JobRun& job, const MailRoute& route, const std::vector<ShortText>& files,
                          const std::optional<SetKey>& only_set = std::nullopt);

// The arguments sendmail is given for the route.
std::vector<std::string> SendmailArguments(const MailRoute& route);

}  // namespace dovetrax

// Runs the mail system's sendmail (or whichever program stands in for it)
// with one message on its standard input, synchronously. No shell is
// involved: `program` is executed with `args`, looked up along PATH when
// it holds no '/'. Its standard output and standard error both go to this
// program's standard error; every descriptor above them is closed. A
// sendmail that stops reading early costs this program no SIGPIPE.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dovetrax {

struct SendmailRun {
  bool started = false;  // false: the program could not be executed
  int exit_status = -1;  // its exit code, or 128 + the signal that ended it
  int error = 0;         // errno when it could not be started
};

SendmailRun RunSendmail(const std::string& program, const std::vector<std::string>& args, std::string_view message);

}  // namespace dovetrax

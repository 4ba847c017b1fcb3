// The dovetrax program. With a command (split, recover, --help, --version)
// it is the command line, which needs no terminal; alone it is the shell on
// the real terminal, which refuses to start when its standard input or
// output is not one, before anything is drawn.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/shell.h"
#include "cli/command_runner.h"
#include "platform/standard_streams.h"
#include "platform/terminal_backend.h"

namespace {

// The folder of this executable, where vek is installed beside it; empty
// when it cannot be found, and then the launcher does not look there.
std::string ProgramFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path().string();
}

int RunFullScreen() {
  if (!dovetrax::StandardInputIsTerminal() || !dovetrax::StandardOutputIsTerminal()) {
    std::fputs(
        "dovetrax: the full-screen program needs a terminal on its standard input and output; "
        "for scripts use dovetrax split or dovetrax recover (dovetrax --help tells more)\n",
        stderr);
    return dovetrax::kExitUsage;
  }
  try {
    std::unique_ptr<dovetrax::Backend> backend = dovetrax::MakeTerminalBackend();
    return dovetrax::RunApplication(*backend, ProgramFolder());
  } catch (const std::exception& e) {
    // The backend has given the terminal back by the time this is printed.
    std::fprintf(stderr, "dovetrax: %s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  dovetrax::OpenClosedStandardStreams();
  if (argc > 1) return dovetrax::RunCommandLine(argc, argv, ProgramFolder());
  return RunFullScreen();
}

// The dovetrax program: the shell on the real terminal. It reads no
// command-line arguments and no configuration file.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/shell.h"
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

}  // namespace

int main() {
  try {
    std::unique_ptr<dovetrax::Backend> backend = dovetrax::MakeTerminalBackend();
    return dovetrax::RunApplication(*backend, ProgramFolder());
  } catch (const std::exception& e) {
    // The backend has given the terminal back by the time this is printed.
    std::fprintf(stderr, "dovetrax: %s\n", e.what());
    return 1;
  }
}

// Runs one job as the program would, without the menu and the dialog, so a
// benchmark can time it as a whole process:
//   job_bench [--terminal] split FILE [K [P]] cut FILE into parts of K kB,
//                                             with P parity per group
//   job_bench [--terminal] recover NAME.!1    join the parts and convert back
// Headless by default: the screen is drawn into screen memory only and the
// closing wait passes on a virtual clock; the moment the DONE text is first
// shown, "done" goes to standard output, and at the end "peak_kb N", the
// process's own largest resident set. With --terminal the real terminal
// backend shows every screen update, and the closing wait is skipped by a
// key the program types for itself.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "entry/cursor_control.h"
#include "kit/kit.h"
#include "platform/headless_backend.h"
#include "platform/terminal_backend.h"
#include "status/full_screen_jobs.h"

namespace {

std::string ProgramFolder(const char* argv0) {
  char path[PATH_MAX];
  const char* real = realpath(argv0, path);
  std::string p = real ? real : argv0;
  std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

int Usage() {
  std::fprintf(stderr, "usage: job_bench [--terminal] split FILE [K [P]] | recover NAME.!1\n");
  return 2;
}

// The terminal run ends the job's closing wait with a key, as a user would:
// the first look for a key after a pause finds one. The pause itself passes
// at once, as it does on the headless clock, so that both runs time the
// same work.
class KeyAtEnd : public dovetrax::Backend {
 public:
  explicit KeyAtEnd(std::unique_ptr<dovetrax::Backend> real) : real_(std::move(real)) {}
  std::uint64_t NowMs() override { return real_->NowMs(); }
  void SleepMs(int) override { paused_ = true; }
  void Tone(int hz, int ms) override { real_->Tone(hz, ms); }
  void Bell() override { real_->Bell(); }
  std::optional<dovetrax::InputEvent> WaitInput(int timeout_ms) override {
    if (timeout_ms == 0 && paused_) {
      paused_ = false;
      return dovetrax::InputEvent::Key(dovetrax::KeyPress::Plain(13));
    }
    return real_->WaitInput(timeout_ms);
  }
  void Present(const dovetrax::ScreenMemory& s, const dovetrax::CursorState& c) override { real_->Present(s, c); }
  bool Monochrome() const override { return real_->Monochrome(); }
  void Close(const dovetrax::ScreenMemory& s, const dovetrax::CursorState& c) override { real_->Close(s, c); }

 private:
  std::unique_ptr<dovetrax::Backend> real_;
  bool paused_ = false;
};

// The headless run tells the caller when its DONE text is first shown, so
// that the time a user waits for it can be told from the time the process
// takes to end.
class DoneMark : public dovetrax::HeadlessBackend {
 public:
  void Present(const dovetrax::ScreenMemory& s, const dovetrax::CursorState& c) override {
    dovetrax::HeadlessBackend::Present(s, c);
    if (!marked_ && s.Text(20, 40, 7).find("DONE") != std::string::npos) {
      marked_ = true;
      std::fputs("done\n", stdout);
      std::fflush(stdout);
    }
  }

 private:
  bool marked_ = false;
};

// The high-water mark of this process's own memory (VmHWM), which, unlike
// the resource usage, starts afresh at the exec.
long PeakResidentKilobytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  }
  std::fclose(status);
  return kb;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  bool terminal = arg < argc && std::strcmp(argv[arg], "--terminal") == 0;
  if (terminal) ++arg;
  if (argc - arg < 2) return Usage();
  std::string verb = argv[arg], file = argv[arg + 1];

  std::unique_ptr<dovetrax::Backend> backend;
  if (terminal) {
    backend = std::make_unique<KeyAtEnd>(dovetrax::MakeTerminalBackend());
  } else {
    backend = std::make_unique<DoneMark>();
  }
  dovetrax::Pc pc(*backend);
  dovetrax::Kit kit(pc);
  dovetrax::CursorControl cursor(pc.console());
  dovetrax::JobState state;
  dovetrax::JobContext job{kit, cursor, state, ProgramFolder(argv[0])};

  int status = 0;
  if (verb == "split") {
    int k = argc - arg > 2 ? std::atoi(argv[arg + 2]) : 255;
    int parity = argc - arg > 3 ? std::atoi(argv[arg + 3]) : 0;
    dovetrax::SplitJob(job, dovetrax::ShortText(file), dovetrax::ShortText(""), static_cast<std::uint8_t>(k),
                       static_cast<std::uint32_t>(parity));
    status = state.end_of_input && state.part_number == state.total_parts ? 0 : 1;
  } else if (verb == "recover") {
    dovetrax::RecoverJob(job, dovetrax::ShortText(file));
  } else {
    status = Usage();
  }
  std::string last = pc.screen().Text(21, 80, 18);
  backend->Close(pc.screen(), pc.console().cursor());
  if (last.find("DOVETRAX:") != std::string::npos) {
    std::fprintf(stderr, "job_bench: %s\n", last.c_str());
    status = 1;
  }
  if (!terminal) std::printf("peak_kb %ld\n", PeakResidentKilobytes());
  return status;
}

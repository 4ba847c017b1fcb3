#include "platform/curses_backend.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/cp437.h"
#include "platform/curses_header.h"
#include "platform/curses_terminfo.h"
#include "platform/files/descriptor_io.h"
#include "platform/signals.h"

namespace dovetrax {

namespace {

// Esc alone is told from the start of a key's sequence after this long.
constexpr int kEscapeDelayMs = 25;
// Waits are cut into slices this long, so a termination signal is seen soon.
constexpr int kWaitSliceMs = 100;
// The warning tone; the terminal has no speaker for the others.
constexpr int kWarningToneHz = 1200;

CursesBackend* g_active = nullptr;
std::terminate_handler g_previous_terminate = nullptr;

void RestoreActive() {
  if (g_active) g_active->Restore();
}

// An uncaught exception: the terminal first, then the usual report.
[[noreturn]] void OnTerminate() {
  RestoreActive();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

// NO_COLOR counts when it is set to anything but the empty text.
bool NoColourRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

bool UnicodeLocale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

ColourDepth DetectDepth() {
  if (NoColourRequested() || !has_colors() || start_color() != OK) return ColourDepth::kMonochrome;
  return COLORS >= 16 ? ColourDepth::kSixteen : ColourDepth::kEight;
}

// A terminfo string, without the padding marks ($<5>) that only tputs obeys.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string text;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    text.push_back(*p);
  }
  return text;
}

// What the crash handler writes: plain attributes, keypad and mouse
// reporting off, the cursor shown, the normal screen back.
std::string CrashResetBytes() {
  std::string bytes = Capability("sgr0") + Capability("rmkx") + Capability("cnorm");
  if (!Capability("kmous").empty()) bytes += "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
  return bytes + Capability("rmcup");
}

bool PlainBlank(Cell cell, ColourDepth depth) {
  return (cell.character == ' ' || cell.character == 0) &&
         SgrForAttribute(cell.attribute, depth) == SgrForAttribute(7, depth);
}

// `screen` as text with SGR colours, drawn from the top left of a cleared
// normal screen, the cursor left at `cursor`.
std::string NormalScreenText(const ScreenMemory& screen, const CursorState& cursor, ColourDepth depth,
                             bool unicode, int columns, int lines) {
  const int rows = std::min(kScreenRows, lines);
  const int width = std::min(kScreenColumns, columns);
  const std::string plain = SgrForAttribute(7, depth);
  std::string text = "\x1b[0m\x1b[H\x1b[2J";
  std::string current = plain;
  for (int row = 1; row <= rows; ++row) {
    int last = width;
    while (last >= 1 && PlainBlank(screen.At(last, row), depth)) --last;
    for (int column = 1; column <= last; ++column) {
      const Cell cell = screen.At(column, row);
      const std::string sgr = SgrForAttribute(cell.attribute, depth);
      if (sgr != current) text += sgr;
      current = sgr;
      const std::uint8_t code = StyleForAttribute(cell.attribute, depth).hidden ? ' ' : cell.character;
      if (unicode) {
        AppendUtf8(text, Cp437ToUnicode(code));
      } else {
        text.push_back(Cp437ToNarrow(code).ascii);
      }
    }
    if (current != plain) text += plain;
    current = plain;
    if (row < rows) text += "\r\n";
  }
  const int cursor_row = std::clamp(cursor.row, 1, std::max(1, lines));
  const int cursor_column = std::clamp(cursor.column, 1, std::max(1, columns));
  return text + "\x1b[" + std::to_string(cursor_row) + ";" + std::to_string(cursor_column) + "H";
}

}  // namespace

CursesBackend::CursesBackend() {
  std::setlocale(LC_ALL, "");
  termios modes{};
  const bool have_modes = tcgetattr(STDOUT_FILENO, &modes) == 0;
  if (!CanAddressCursor() || newterm(nullptr, stdout, stdin) == nullptr) {
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot drive the terminal (TERM=") + (term ? term : "") + ")");
  }
  raw();
  noecho();
  nonl();  // Enter reads as CR, 13
  keypad(stdscr, TRUE);  // the keypad and cursor keys in application mode
  meta(stdscr, TRUE);    // all eight bits of a byte, for UTF-8 in any locale
  CursesInput::KeepOnlyTheMouseKeyCode();
  set_escdelay(kEscapeDelayMs);
  mousemask(BUTTON1_PRESSED, nullptr);
  mouseinterval(0);  // report the press at once instead of waiting for a click
  display_ = std::make_unique<CursesDisplay>(DetectDepth(), UnicodeLocale());
  input_ = std::make_unique<CursesInput>(*display_);

  signals::InstallHandlers();
  if (have_modes) signals::ArmCrashReset(STDOUT_FILENO, modes, CrashResetBytes());
  g_active = this;
  static bool hooks_installed = false;
  if (!hooks_installed) {
    std::atexit(RestoreActive);
    g_previous_terminate = std::set_terminate(OnTerminate);
    hooks_installed = true;
  }
}

CursesBackend::~CursesBackend() { Restore(); }

void CursesBackend::Restore() {
  if (restored_) return;
  restored_ = true;
  columns_ = COLS;
  lines_ = LINES;
  signals::DisarmCrashReset();
  mousemask(0, nullptr);
  curs_set(1);
  endwin();
  signals::RestoreHandlers();
  if (g_active == this) g_active = nullptr;
}

// An input that has ended is a terminal that has gone: the program ends as
// on a hangup rather than wait for keys that cannot come.
void CursesBackend::CheckTermination() {
  int sig = signals::PendingTermination();
  if (sig == 0 && input_->ended()) sig = SIGHUP;
  if (sig == 0) return;
  Restore();
  signals::StopRunningChild();
  std::_Exit(128 + sig);
}

std::uint64_t CursesBackend::NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Sleeps by waiting for input, so that a resize is drawn at once; keys that
// come meanwhile are kept for the next WaitInput.
void CursesBackend::SleepMs(int ms) {
  if (restored_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(std::max(ms, 0));
  for (;;) {
    CheckTermination();
    const std::uint64_t now = NowMs();
    if (now >= deadline) return;
    const int slice = static_cast<int>(std::min<std::uint64_t>(deadline - now, kWaitSliceMs));
    if (std::optional<InputEvent> event = input_->Read(slice)) early_.push_back(*event);
  }
}

void CursesBackend::Tone(int hz, int) {
  if (hz == kWarningToneHz && !restored_) beep();
}

void CursesBackend::Bell() {
  if (!restored_) beep();
}

std::optional<InputEvent> CursesBackend::WaitInput(int timeout_ms) {
  CheckTermination();
  if (!early_.empty()) {
    InputEvent event = early_.front();
    early_.pop_front();
    return event;
  }
  if (restored_) return std::nullopt;
  return ReadSliced(timeout_ms);
}

std::optional<InputEvent> CursesBackend::ReadSliced(int timeout_ms) {
  const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(std::max(timeout_ms, 0));
  for (;;) {
    int slice = kWaitSliceMs;
    if (timeout_ms >= 0) {
      const std::uint64_t now = NowMs();
      slice = static_cast<int>(std::min<std::uint64_t>(deadline > now ? deadline - now : 0, kWaitSliceMs));
    }
    if (std::optional<InputEvent> event = input_->Read(slice)) return event;
    if (timeout_ms >= 0 && NowMs() >= deadline) return std::nullopt;
    CheckTermination();
  }
}

void CursesBackend::Present(const ScreenMemory& screen, const CursorState& cursor) {
  CheckTermination();
  if (!restored_) display_->Present(screen, cursor);
}

void CursesBackend::Close(const ScreenMemory& screen, const CursorState& cursor) {
  const bool was_open = !restored_;
  Restore();
  if (was_open) {
    const std::string text = NormalScreenText(screen, cursor, display_->depth(), display_->unicode(), columns_, lines_);
    WriteAll(STDOUT_FILENO, text.data(), text.size());
  }
}

}  // namespace dovetrax

// The status window's cells for each field of a job report. The labels are
// drawn by ShowStatusPanel; the values go in yellow on light grey, the
// attribute the panel leaves, at these positions. A value is cut at the
// window's right frame: it may reach the frame's column, as the job
// messages with a short name do, but never the desktop beside it, where
// closing the window would leave it. Names (and the
// messages that carry them) are the file system's UTF-8 and are shown in
// code page 437; the addressee was typed in code page 437 already.
#include "status/status_window_report.h"

#include "entry/beep.h"
#include "platform/utf8.h"
#include "status/status_window.h"
#include "text/decimal_text.h"

namespace dovetrax {

namespace {

constexpr std::uint8_t kValueAttribute = 0x7E;  // yellow on light grey
constexpr int kClosingWaitMs = 20000;
constexpr int kNotFoundWaitMs = 2000;

// Left column of values and right column of values.
constexpr std::uint8_t kLeft = 20;
constexpr std::uint8_t kRight = 58;
constexpr std::uint8_t kStateRow = 7;
constexpr std::uint8_t kLineNumberRow = 8;
constexpr std::uint8_t kTotalLinesRow = 9;
constexpr std::uint8_t kChecksumRow = 10;
constexpr std::uint8_t kExportRow = 12;
constexpr std::uint8_t kMainFileRow = 7;
constexpr std::uint8_t kDestinationRow = 8;
constexpr std::uint8_t kTotalPartsRow = 10;
constexpr std::uint8_t kFileSizeRow = 12;
// A message on the archiver screen stands where it would in the status
// window, and has the rest of the row.
constexpr std::uint8_t kMessageColumn = 21;
constexpr std::uint8_t kMessageRow = 18;
// Where the converter's output starts, below the fields, and the text
// window it is kept in: the rows the window keeps empty for it, between
// the frame's two sides. It wraps and scrolls there, never onto the message
// row, the frame or the desktop, and its last line stays in sight.
constexpr int kProgramColumn = 7;
constexpr int kProgramRow = 16;
constexpr TextWindow kProgramWindow{kStatusWindowLeft + 1, 15, kStatusWindowRight - 1, 17, true};
constexpr int kLastValueColumn = kStatusWindowRight;

// A value at its cell, cut at the right frame.
void PutValue(Console& console, std::uint8_t column, std::uint8_t row, std::string_view text) {
  const std::size_t room = column <= kLastValueColumn ? kLastValueColumn - column + 1 : 0;
  PutFieldView(console, column, row, text.substr(0, room));
}

void PutName(Console& console, std::uint8_t column, std::uint8_t row, std::string_view name) {
  PutValue(console, column, row, Utf8ToCp437(name));
}

}  // namespace

void StatusWindowReport::Open(const ShortText& title) {
  rows_.Reset();
  archiver_open_ = false;
  archiver_message_.reset();
  if (windows_ == nullptr) return;
  cursor_->HideCursor();
  ShowStatusPanel(*windows_, title);
}

void StatusWindowReport::End(bool succeeded, const ShortText& done_text) {
  if (succeeded) {
    PutValue(console_, kLeft, kStateRow, done_text);
    rows_.Done("PRESS ANY KEY ...");
  } else {
    PutValue(console_, kLeft, kStateRow, "PRESS ANY KEY ...     ");
  }
  if (windows_ == nullptr) return;
  windows_->WaitKey(kClosingWaitMs);
  Abandon();
}

void StatusWindowReport::Abandon() {
  if (windows_ == nullptr) return;
  windows_->CloseWindow();
  cursor_->RestoreCursor();
}

void StatusWindowReport::State(const ShortText& text) { PutValue(console_, kLeft, kStateRow, text); }

void StatusWindowReport::MainFile(const ShortText& name) { PutName(console_, kRight, kMainFileRow, name); }

void StatusWindowReport::Destination(const ShortText& name) {
  PutName(console_, kRight, kDestinationRow, name);
}

// Two blanks wipe what a longer name before it left.
void StatusWindowReport::PartFile(std::uint32_t, const ShortText& name) {
  PutName(console_, kRight, kDestinationRow, name + "  ");
}

void StatusWindowReport::TotalParts(std::uint32_t parts) {
  PutValue(console_, kRight, kTotalPartsRow, DecimalText(parts));
}

void StatusWindowReport::ExportTo(const ShortText& addressee) {
  PutValue(console_, kLeft, kExportRow, addressee.empty() ? ShortText("Non EXPORT Selected") : addressee);
}

void StatusWindowReport::FileSize(std::uint64_t kilobytes) {
  PutValue(console_, kRight, kFileSizeRow, DecimalText(kilobytes) + " Kbytes");
}

void StatusWindowReport::TotalLines(std::uint64_t lines) {
  PutValue(console_, kLeft, kTotalLinesRow, DecimalText(lines));
}

void StatusWindowReport::Checksum(const ShortText& digits) {
  PutValue(console_, kLeft, kChecksumRow, "0x" + digits);
}

void StatusWindowReport::ClearLineNumber() { PutValue(console_, kLeft, kLineNumberRow, "         "); }

void StatusWindowReport::Message(MessageLine line, const ShortText& text) {
  switch (line) {
    case MessageLine::kLast:
      if (archiver_open_) {
        PutFieldView(console_, kMessageColumn, kMessageRow,
                     MessageRows::OnOneRow(text, kScreenColumns - kMessageColumn + 1));
        archiver_message_ = text;
      } else {
        rows_.Message(text);
      }
      break;
    case MessageLine::kParts:
      rows_.PartsText(text);
      break;
  }
}

void StatusWindowReport::ProgramNotFound(const ShortText& message) {
  LastMessage(message);
  Beep(console_);
  if (windows_ != nullptr) windows_->WaitKey(kNotFoundWaitMs);
  console_.SetTextAttr(kValueAttribute);
}

ProgramRun StatusWindowReport::RunProgram(ProgramPlace place, const std::string& path,
                                          const std::vector<std::string>& args, const ProgramEnvironment& environment) {
  if (place != ProgramPlace::kStatusWindow) {
    const ProgramRun run = RunOnTerminal(console_, path, args, TextWindow{}, environment);
    console_.SetTextAttr(kValueAttribute);
    return run;
  }
  console_.SetTextAttr(kValueAttribute);
  rows_.ProgramStarts();
  console_.GotoXY(kProgramColumn, kProgramRow);
  const ScreenMemory before = console_.screen();
  const ProgramRun run = RunOnTerminal(console_, path, args, kProgramWindow, environment);
  rows_.ProgramWrote(before);
  console_.SetTextAttr(kValueAttribute);
  return run;
}

void StatusWindowReport::OpenArchiver(const ShortText& title) {
  if (windows_ == nullptr) return;
  cursor_->RestoreCursor();
  OpenArchiverScreen(*windows_, title);
  archiver_open_ = true;
}

// What the archiver screen said (the archiver not found, the archive not
// unpacked) is said again in the status window, and the closing screen
// still says it.
void StatusWindowReport::CloseArchiver() {
  if (windows_ == nullptr) return;
  windows_->CloseWindow();
  cursor_->HideCursor();
  archiver_open_ = false;
  if (archiver_message_) rows_.MessageOutlivingTheJob(*archiver_message_);
  archiver_message_.reset();
}

}  // namespace dovetrax

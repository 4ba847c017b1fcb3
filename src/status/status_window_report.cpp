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
// The last message stands one column right of the State value's column.
constexpr std::uint8_t kMessageColumn = 21;
constexpr std::uint8_t kMessageRow = 18;
// The parts named stand on the row above the last message, from the same
// column to the window's right frame, in blanks to the frame so that a
// shorter text wipes a longer one.
constexpr std::uint8_t kPartsRow = 17;
constexpr std::size_t kPartsWidth = 54;
// Where the converter's output starts, below the fields, and the text
// window it is kept in: the rows the window keeps empty for it, between
// the frame's two sides. It wraps and scrolls there, never onto the message
// row, the frame, the shadow or the desktop.
constexpr int kProgramColumn = 7;
constexpr int kProgramRow = 16;
constexpr TextWindow kProgramWindow{kStatusWindowLeft + 1, 15, kStatusWindowRight - 1, 17};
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
  if (windows_ == nullptr) return;
  cursor_->HideCursor();
  ShowStatusPanel(*windows_, title);
}

void StatusWindowReport::End(bool succeeded, const ShortText& done_text) {
  if (succeeded) {
    PutValue(console_, kLeft, kStateRow, done_text);
    PutValue(console_, kMessageColumn, kMessageRow, "PRESS ANY KEY ...");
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
      PutName(console_, kMessageColumn, kMessageRow, text);
      break;
    case MessageLine::kParts: {
      ShortText line(text.view().substr(0, kPartsWidth));
      while (line.size() < kPartsWidth) line += " ";
      PutField(console_, kMessageColumn, kPartsRow, line);
      break;
    }
  }
}

std::size_t StatusWindowReport::PartsWidth() const { return kPartsWidth; }

void StatusWindowReport::ProgramNotFound(const ShortText& message) {
  LastMessage(message);
  Beep(console_);
  if (windows_ != nullptr) windows_->WaitKey(kNotFoundWaitMs);
  console_.SetTextAttr(kValueAttribute);
}

ProgramRun StatusWindowReport::RunProgram(ProgramPlace place, const std::string& path,
                                          const std::vector<std::string>& args) {
  TextWindow window;
  if (place == ProgramPlace::kStatusWindow) {
    console_.GotoXY(kProgramColumn, kProgramRow);
    console_.SetTextAttr(kValueAttribute);
    window = kProgramWindow;
  }
  const ProgramRun run = RunOnTerminal(console_, path, args, window);
  console_.SetTextAttr(kValueAttribute);
  return run;
}

void StatusWindowReport::OpenArchiver(const ShortText& title) {
  if (windows_ == nullptr) return;
  cursor_->RestoreCursor();
  OpenArchiverScreen(*windows_, title);
}

void StatusWindowReport::CloseArchiver() {
  if (windows_ == nullptr) return;
  windows_->CloseWindow();
  cursor_->HideCursor();
}

}  // namespace dovetrax

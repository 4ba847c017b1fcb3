// The status window: a framed panel of labels whose values the jobs write
// with PutField, and the plain screen an archiver writes on. The kit draws
// the windows; every text here goes through the console at the cursor in
// its current attribute, which the panel leaves at yellow on light grey.
#include "status/status_window.h"

#include "platform/files/free_space.h"
#include "platform/free_memory.h"
#include "text/decimal_text.h"

namespace dovetrax {

namespace {

constexpr int kWhite = 15;
constexpr int kLightGrey = 7;
constexpr int kBlack = 0;
constexpr std::uint8_t kLabelAttribute = 0x70;  // black on light grey
constexpr std::uint8_t kValueAttribute = 0x7E;  // yellow on light grey
constexpr std::uint8_t kArchiverAttribute = 7;  // light grey on black
constexpr std::uint8_t kHorizontalLine = 196;

ShortText KilobytesText(std::int64_t kilobytes) {
  return DecimalText(kilobytes < 0 ? 0 : static_cast<std::uint64_t>(kilobytes));
}

void PutLabels(Console& console, const StatusFigures& figures) {
  PutField(console, 7, 7, "State      : ");
  PutField(console, 7, 8, "Line number: ");
  PutField(console, 7, 9, "Total lines: ");
  PutField(console, 7, 10, "Checksum   : ");
  PutField(console, 7, 12, "Export to  : ");
  PutField(console, 7, 14, "Disk free  : " + KilobytesText(figures.disk_free_kilobytes) + " Kbytes");
  PutField(console, 45, 7, "Main File  : ");
  PutField(console, 45, 8, "Destination: ");
  PutField(console, 45, 10, "Total Parts: ");
  PutField(console, 45, 12, "File size  : ");
  PutField(console, 45, 14, "Mem free   : " + KilobytesText(figures.memory_free_kilobytes) + " Kbytes");
  PutField(console, 7, 18, "Last message: Start process");
}

}  // namespace

StatusFigures MeasureStatusFigures() {
  StatusFigures figures;
  figures.disk_free_kilobytes = FreeDiskKilobytes();
  figures.memory_free_kilobytes = FreeMemoryKilobytes();
  return figures;
}

void ShowStatusPanel(Windows& windows, const ShortText& title) {
  ShowStatusPanel(windows, title, MeasureStatusFigures());
}

void ShowStatusPanel(Windows& windows, const ShortText& title, const StatusFigures& figures) {
  windows.OpenWindow(kStatusWindowLeft, 5, kStatusWindowRight, 20, kWhite, kLightGrey, 1);
  windows.CentreBetween(kStatusWindowLeft, kStatusWindowRight, 5, kWhite, kLightGrey, title);
  Console& console = windows.console();
  console.SetTextAttr(kLabelAttribute);
  PutLabels(console, figures);
  console.SetTextAttr(kValueAttribute);
  // The window goes out at once, not with the next update that the
  // console's interval lets through: it answers the key that started the
  // job.
  console.Flush();
}

void PutField(Console& console, std::uint8_t column, std::uint8_t row, const ShortText& text) {
  PutFieldView(console, column, row, text.view());
}

void PutFieldView(Console& console, std::uint8_t column, std::uint8_t row, std::string_view text) {
  if (!ScreenMemory::OnScreen(column, row)) return;
  console.GotoXY(column, row);
  console.Write(text);
}

void OpenArchiverScreen(Windows& windows, const ShortText& title) {
  windows.OpenWindow(1, 1, 80, 25, kLightGrey, kBlack, 0);
  Console& console = windows.console();
  console.SetTextAttr(kArchiverAttribute);
  windows.MoveCursor(1, 1);
  console.Write(std::string(kScreenColumns, static_cast<char>(kHorizontalLine)));
  PutField(console, 35, 1, title);
  windows.MoveCursor(1, 3);
}

}  // namespace dovetrax

// The status window of a running job, the one way job code writes into it,
// and the full-screen archiver screen. Field positions are screen positions.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/windows.h"
#include "text/short_text.h"

namespace dovetrax {

// The two figures the status window shows, in kilobytes, taken once when it
// opens. A negative figure (unknown) is shown as 0.
struct StatusFigures {
  std::int64_t disk_free_kilobytes = 0;
  std::int64_t memory_free_kilobytes = 0;
};

// Free space of the current directory's file system and available memory,
// measured now.
StatusFigures MeasureStatusFigures();

// The status window's frame columns.
constexpr int kStatusWindowLeft = 5;
constexpr int kStatusWindowRight = 75;

// Opens the window (5,5)-(75,20), writes its labels and the two free-space
// figures, and leaves the text attribute at 0x7E.
void ShowStatusPanel(Windows& windows, const ShortText& title);
// The same with figures given by the caller.
void ShowStatusPanel(Windows& windows, const ShortText& title, const StatusFigures& figures);
// Writes the text at the position in the current attribute when the
// position is on the screen; otherwise nothing. Runs on past column 80 as the
// console does.
void PutField(Console& console, std::uint8_t column, std::uint8_t row, const ShortText& text);
// PutField for characters that are not held in a ShortText (a piece of a
// longer buffer); the same rules.
void PutFieldView(Console& console, std::uint8_t column, std::uint8_t row, std::string_view text);
// Full-screen window with a rule and a title; cursor left at 1,3; attribute 7.
void OpenArchiverScreen(Windows& windows, const ShortText& title);

}  // namespace dovetrax

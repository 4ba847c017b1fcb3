// PC text attributes as a terminal draws them. The sixteen PC colours are
// numbered otherwise than the terminal's (PC 1 is blue, the terminal's 1 is
// red), so every colour goes through a table. A terminal with 16 colours or
// more shows the bright ones as such; one with 8 shows a bright foreground
// by bold and drops a bright background to its normal shade; a monochrome
// terminal draws as a monochrome adapter does. The curses display turns the
// result into colour pairs; the exit screen turns it into SGR sequences.
#pragma once

#include <cstdint>
#include <string>

namespace dovetrax {

enum class ColourDepth { kMonochrome, kEight, kSixteen };

// Terminal colour numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue,
// 5 magenta, 6 cyan, 7 white; 8..15 their bright forms.
int PcToTerminalColour(int pc_colour);

struct TerminalStyle {
  int foreground = 7;  // terminal colour number; unused in monochrome
  int background = 0;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool hidden = false;  // the monochrome adapter shows nothing at all
  friend bool operator==(const TerminalStyle&, const TerminalStyle&) = default;
};

TerminalStyle StyleForAttribute(std::uint8_t attribute, ColourDepth depth);

// The SGR sequence ("ESC [ ... m") that sets `style` from any state.
// Attribute 7 on a colour terminal is the terminal's own default colours,
// so that text after the program's exit continues in them.
std::string SgrForAttribute(std::uint8_t attribute, ColourDepth depth);

}  // namespace dovetrax

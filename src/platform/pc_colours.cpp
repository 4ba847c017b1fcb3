#include "platform/pc_colours.h"

namespace dovetrax {

namespace {

// PC colour 0..7 -> the terminal's colour of the same look.
constexpr int kTerminalColourOf[8] = {
    0,  // black
    4,  // blue
    2,  // green
    6,  // cyan
    1,  // red
    5,  // magenta
    3,  // brown: the terminal's yellow, whose normal shade is brown or olive
    7,  // light grey: the terminal's white
};

constexpr int kBright = 8;

// The monochrome adapter's reading of an attribute: black on black shows
// nothing, black on light grey is reverse video, blue on black underlines,
// and the bright bit of the foreground is high intensity.
TerminalStyle MonochromeStyle(std::uint8_t attribute) {
  TerminalStyle style;
  const int foreground = attribute & 7;
  const int background = (attribute >> 4) & 7;
  style.bold = (attribute & kBright) != 0;
  style.hidden = foreground == 0 && background == 0;
  style.reverse = foreground == 0 && background == 7;
  style.underline = foreground == 1 && background == 0;
  return style;
}

}  // namespace

int PcToTerminalColour(int pc_colour) {
  pc_colour &= 15;
  return kTerminalColourOf[pc_colour & 7] + (pc_colour & kBright);
}

TerminalStyle StyleForAttribute(std::uint8_t attribute, ColourDepth depth) {
  if (depth == ColourDepth::kMonochrome) return MonochromeStyle(attribute);
  TerminalStyle style;
  style.foreground = PcToTerminalColour(attribute & 15);
  style.background = PcToTerminalColour(attribute >> 4);
  if (depth == ColourDepth::kEight) {
    style.bold = style.foreground >= kBright;
    style.foreground &= 7;
    style.background &= 7;
  }
  return style;
}

std::string SgrForAttribute(std::uint8_t attribute, ColourDepth depth) {
  const TerminalStyle style = StyleForAttribute(attribute, depth);
  std::string sgr = "\x1b[0";
  if (style.bold) sgr += ";1";
  if (depth == ColourDepth::kMonochrome) {
    if (style.underline) sgr += ";4";
    if (style.reverse) sgr += ";7";
  } else if (attribute != 7) {
    const int fg = style.foreground;
    const int bg = style.background;
    sgr += ';';
    sgr += std::to_string(fg < kBright ? 30 + fg : 90 + fg - kBright);
    sgr += ';';
    sgr += std::to_string(bg < kBright ? 40 + bg : 100 + bg - kBright);
  }
  return sgr + "m";
}

}  // namespace dovetrax

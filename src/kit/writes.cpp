// Writes of texts at absolute positions: centred, plain and sliding in.
#include "kit/kit.h"

namespace dovetrax {

namespace {
constexpr int kSlideToneHz = 500;
constexpr int kSlideToneMs = 20;
constexpr int kSlidePauseMs = 30;

std::string_view CutToScreenWidth(const ShortText& text) {
  return text.view().substr(0, kScreenColumns);
}
}  // namespace

void Kit::WriteAt(int column, int row, std::uint8_t attribute, std::string_view text) {
  for (char c : text) {
    // The text is cut at the right edge rather than carried on to the next row.
    if (column > kScreenColumns) break;
    screen().Put(column++, row, Cell{static_cast<std::uint8_t>(c), attribute});
  }
}

void Kit::CentreBetween(int left, int right, int row, int fg, int bg, const ShortText& text) {
  const std::string_view shown = CutToScreenWidth(text);
  const int length = static_cast<int>(shown.size());
  const int span = right - left + 1;
  // An odd remainder leaves the extra blank on the right: 5 characters in columns 1 to 80 leave
  // 75, half of that is 37, and the text starts at column 38.
  const int column = length > span ? left : left + (span - length) / 2;
  WriteAt(column, row, Attribute(fg, bg), shown);
}

void Kit::CentreOnRow(int row, int fg, int bg, const ShortText& text) {
  const std::string_view shown = CutToScreenWidth(text);
  WriteAt(40 - static_cast<int>(shown.size()) / 2, row, Attribute(fg, bg), shown);
}

void Kit::SlideText(int x, int y, int fg, int bg, const ShortText& text) {
  const std::uint8_t attribute = Attribute(fg, bg);
  // Each pass writes one more character of the end at the same place: "abc" shows as "c", "bc",
  // "abc". Stopping at 1 keeps the unsigned k from wrapping, and an empty text draws nothing.
  for (std::size_t k = text.size(); k >= 1; --k) {
    WriteAt(x, y, attribute, text.view().substr(k - 1));
    console().Tone(kSlideToneHz, kSlideToneMs);
    console().Delay(kSlidePauseMs);
  }
}

}  // namespace dovetrax

/*
 * Paints the opening screen row by row, then holds it until a key or the time limit. The banner is
 * worked out while compiling, from a picture into character codes, and BannerRow hands it out one
 * row at a time. The other texts stay in stored form until ShowCredits decodes each one as it
 * draws it.
 */
#include "app/credits.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "app/decode_text.h"
#include "app/display_mode.h"

namespace dovetrax {

namespace {

constexpr int kBannerRows = 6;
constexpr std::size_t kBannerWidth = 74;

// The banner is drawn here as a picture: '#' a full block, '^' an upper
// half block, '_' a lower half block, ':' a medium shade under each letter.
constexpr std::array<std::string_view, kBannerRows> kBannerPicture = {
    "  #####_   _#####_  ##   ##  #######  #######  ######_  _#####_  ##   ##  ",
    "  ##  ^##  ##   ##  ##   ##  ##         ###    ##   ##  ##   ##  ^##_##^  ",
    "  ##   ##  ##   ##  ^## ##^  #####      ###    ######^  #######    ###    ",
    "  ##  _##  ##   ##   ^###^   ##         ###    ##  ^#_  ##   ##  _##^##_  ",
    "  #####^   ^#####^    ^#^    #######    ###    ##   ##  ##   ##  ##   ##  ",
    "   :::::::  :::::::  :::::::  :::::::  :::::::  :::::::  :::::::  ::::::: ",
};

// A character that is not one of the four marks becomes a blank, so a mistyped mark leaves a gap
// in a letter and does not stop the build.
constexpr unsigned char BannerGlyph(char c) {
  switch (c) {
    case '#': return 219;
    case '^': return 223;
    case '_': return 220;
    case ':': return 177;
    default: return ' ';
  }
}

consteval std::array<std::array<unsigned char, kBannerWidth>, kBannerRows> DrawBanner() {
  std::array<std::array<unsigned char, kBannerWidth>, kBannerRows> rows{};
  for (int r = 0; r < kBannerRows; ++r) {
    // A throw reached while a consteval function runs stops the build, so a row of the wrong
    // length never gets into the program.
    if (kBannerPicture[r].size() != kBannerWidth) throw "every banner row is 74 characters";
    for (std::size_t c = 0; c < kBannerWidth; ++c) rows[r][c] = BannerGlyph(kBannerPicture[r][c]);
  }
  return rows;
}

constexpr auto kBanner = DrawBanner();

constexpr auto kGreeting = StoreText("Welcome!");
constexpr auto kGreetingTo = StoreText("to");
constexpr auto kMotto = StoreText("one file, many text messages");
constexpr auto kWhatItDoes = StoreText("Cuts any file into numbered parts of plain text.");
constexpr auto kAndBack = StoreText("and puts them back.");
constexpr auto kPrompt = StoreText(" Press any key to start ");

}  // namespace

ShortText BannerRow(int index) {
  // The index must be 1 to 6, and nothing here checks it: 1 reads array row 0, 6 reads row 5. The
  // length is passed along because a row has no ending zero.
  const auto& row = kBanner[index - 1];
  return ShortText(std::string_view(reinterpret_cast<const char*>(row.data()), row.size()));
}

void ShowCredits(Kit& kit, bool monochrome, const ShortText& text1, const ShortText& text2) {
  const ScreenColours colours = ColoursFor(monochrome);
  auto row = [&](int y, const ShortText& text) {
    kit.CentreBetween(1, 80, y, colours.box_fg, colours.box_bg, text);
  };
  kit.CursorOff();
  kit.DrawBox(1, 1, 80, 25, colours.box_fg, colours.box_bg, 4);
  row(2, DecodeText(kGreeting.text()));
  row(5, DecodeText(kGreetingTo.text()));
  // Rows 1 to 6 land on screen rows 8 to 13. They are glyph codes already and must not be decoded:
  // halving would turn a full block, 219, into 109, the letter m.
  for (int i = 1; i <= kBannerRows; ++i) row(7 + i, BannerRow(i));
  row(14, DecodeText(kMotto.text()));
  row(16, DecodeText(text1));
  row(18, DecodeText(kWhatItDoes.text()));
  row(19, DecodeText(kAndBack.text()));
  row(21, DecodeText(text2));
  kit.console().Delay(300);
  kit.SlideText(30, 23, colours.prompt_fg, colours.prompt_bg, DecodeText(kPrompt.text()));
  kit.WaitKey(10000);
  kit.CursorOn();
  kit.console().SetTextAttr(7);
  kit.console().ClearScreen();
}

}  // namespace dovetrax

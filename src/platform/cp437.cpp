/*
 * Translates between code page 437, Unicode and UTF-8, and finds substitutes for terminals that
 * lack the glyphs. The fixed tables cover codes 0 to 31 and 128 to 255, code 127 has a constant of
 * its own, and the codes between are plain ASCII. The way back from Unicode searches a sorted
 * table built from those same glyphs plus the aliases, so a change to a glyph is followed in both
 * directions. The ASCII and line-drawing substitutes are separate tables and must be kept in step
 * by hand.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace dovetrax {

namespace {

// Codes 0..31 as the PC shows them; 0 is a blank cell.
constexpr char32_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00 (blank)☺☻♥♦♣♠•
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08 ◘○◙♂♀♪♫☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10 ►◄↕‼¶§▬↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18 ↑↓→←∟↔▲▼
};

constexpr char32_t kHouse = 0x2302;  // code 127 ⌂

// Codes 128..255.
constexpr char32_t kHighGlyphs[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80 Çüéâäàåç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88 êëèïîìÄÅ
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90 ÉæÆôöòûù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98 ÿÖÜ¢£¥₧ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0 áíóúñÑªº
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8 ¿⌐¬½¼¡«»
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0 ░▒▓│┤╡╢╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8 ╕╣║╗╝╜╛┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0 └┴┬├─┼╞╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8 ╚╔╩╦╠═╬╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0 ╨╤╥╙╘╒╓╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8 ╪┘┌█▄▌▐▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0 αßΓπΣσµτ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8 ΦΘΩδ∞φε∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0 ≡±≥≤⌠⌡÷≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8 °∙·√ⁿ²■ (no-break space)
};

// Characters that a keyboard or a program may produce for a glyph the table
// spells another way (Greek beta for the sharp s, the micro sign's Greek
// twin, the ohm sign, ...).
constexpr std::pair<char32_t, std::uint8_t> kAliases[] = {
    {0x03B2, 0xE1},  // β
    {0x03BC, 0xE6},  // μ
    {0x2126, 0xEA},  // Ω ohm sign
    {0x2211, 0xE4},  // ∑
    {0x2205, 0xED},  // ∅
    {0x03D5, 0xED},  // ϕ
    {0x2208, 0xEE},  // ∈
    {0x2300, 0xED},  // ⌀
};

// ASCII stand-ins for a terminal that cannot show the glyphs.
constexpr char kAsciiLow[] = " oo*****#o#mfdd*><|!PS-|^v><L-^v";
constexpr char kAsciiHigh[] =
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--%%!<>"   // A0
    ":##|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++#####"   // D0
    "aBGpSsutFTOd8fen"   // E0
    "=+><()/~o..vn2# ";  // F0
// Each size counts the closing null as well: 32 + 1 and 128 + 1. This catches a string of the
// wrong length, but not two characters that have changed places.
static_assert(sizeof(kAsciiLow) == 33 && sizeof(kAsciiHigh) == 129);

// Codes that the VT100 line-drawing set can show, with its letter for them.
// Double lines have no glyph of their own there and take the single one.
constexpr std::pair<std::uint8_t, char> kLineDrawing[] = {
    {0xC4, 'q'}, {0xCD, 'q'},                              // ─ ═
    {0xB3, 'x'}, {0xBA, 'x'},                              // │ ║
    {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'},  // ┌ ╔ ╒ ╓
    {0xBF, 'k'}, {0xBB, 'k'}, {0xB8, 'k'}, {0xB7, 'k'},  // ┐ ╗ ╕ ╖
    {0xC0, 'm'}, {0xC8, 'm'}, {0xD4, 'm'}, {0xD3, 'm'},  // └ ╚ ╘ ╙
    {0xD9, 'j'}, {0xBC, 'j'}, {0xBE, 'j'}, {0xBD, 'j'},  // ┘ ╝ ╛ ╜
    {0xC3, 't'}, {0xC6, 't'}, {0xC7, 't'}, {0xCC, 't'},  // ├ ╞ ╟ ╠
    {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'}, {0xB9, 'u'},  // ┤ ╡ ╢ ╣
    {0xC2, 'w'}, {0xD1, 'w'}, {0xD2, 'w'}, {0xCB, 'w'},  // ┬ ╤ ╥ ╦
    {0xC1, 'v'}, {0xCF, 'v'}, {0xD0, 'v'}, {0xCA, 'v'},  // ┴ ╧ ╨ ╩
    {0xC5, 'n'}, {0xD8, 'n'}, {0xD7, 'n'}, {0xCE, 'n'},  // ┼ ╪ ╫ ╬
    {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'},               // ░ ▒ ▓
    {0xDB, '0'},                                         // █
    {0x07, '~'}, {0xF9, '~'}, {0xFA, '~'},               // • ∙ ·
    {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'},  // ° ± ≤ ≥
    {0xE3, '{'}, {0x9C, '}'}, {0x04, '`'},               // π £ ♦
    {0x1A, '+'}, {0x10, '+'}, {0x1B, ','}, {0x11, ','},  // → ► ← ◄
    {0x18, '-'}, {0x1E, '-'}, {0x19, '.'}, {0x1F, '.'},  // ↑ ▲ ↓ ▼
};

// Code 0 is left out because its glyph is the ordinary blank, which belongs to code 32. The pairs
// sort by character first and code second, the order that the binary search in UnicodeToCp437
// relies on.
std::vector<std::pair<char32_t, std::uint8_t>> BuildReverseTable() {
  std::vector<std::pair<char32_t, std::uint8_t>> table;
  for (int code = 1; code < 32; ++code) table.emplace_back(kLowGlyphs[code], code);
  table.emplace_back(kHouse, 127);
  for (int code = 128; code < 256; ++code) table.emplace_back(kHighGlyphs[code - 128], code);
  for (const auto& alias : kAliases) table.push_back(alias);
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  if (code < 32) return kLowGlyphs[code];
  if (code == 127) return kHouse;
  if (code > 127) return kHighGlyphs[code - 128];
  return code;
}

// Characters below 128 come back unchanged, control characters included, so the table is needed
// only for the rest: U+2302 gives 127, and the alias U+03B2 gives 0xE1 just as U+00DF does. A
// character without a glyph gives nullopt.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch < 128) return static_cast<std::uint8_t>(ch);
  // Built and sorted on the first call that needs it, then kept for the rest of the run.
  static const std::vector<std::pair<char32_t, std::uint8_t>> table = BuildReverseTable();
  // No code is lower than 0, so the search stops at the first entry for ch if there is one.
  // Otherwise it stops at the next higher character or the end, which the test below tells apart.
  auto it = std::lower_bound(table.begin(), table.end(), std::pair<char32_t, std::uint8_t>{ch, 0});
  if (it == table.end() || it->first != ch) return std::nullopt;
  return it->second;
}

NarrowGlyph Cp437ToNarrow(std::uint8_t code) {
  NarrowGlyph glyph{0, static_cast<char>(code)};
  if (code < 32) glyph.ascii = kAsciiLow[code];
  if (code == 127) glyph.ascii = '^';
  if (code > 127) glyph.ascii = kAsciiHigh[code - 128];
  for (const auto& [c, letter] : kLineDrawing) {
    if (c == code) glyph.line_drawing = letter;
  }
  return glyph;
}

void AppendUtf8(std::string& out, char32_t ch) {
  // Surrogates and values past U+10FFFF have no valid UTF-8 form, so the replacement character is
  // written for them, in three bytes.
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    // The lead byte takes the top four bits and two more bytes take six each: U+2302 becomes E2 8C
    // 82.
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

// Codes below 0x80 are copied as they are, unlike in Cp437ToUnicode, so a line feed stays a line
// feed and does not turn into the glyph of code 10. Higher codes take two or three bytes each, so
// the result can outgrow the space reserved.
std::string Cp437ToUtf8(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, codes from 0x80 up are negative, and without this cast they would pass
    // the test below as ASCII.
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80) {
      utf8.push_back(c);
    } else {
      AppendUtf8(utf8, Cp437ToUnicode(code));
    }
  }
  return utf8;
}

}  // namespace dovetrax

// The two-character check that ends every line of a VEK text. It covers the
// line's characters, its length and its line number in the file, so a
// decoder can tell a damaged line from a sound one, and a sound line that
// stands in the wrong place (a line lost, doubled or moved) from one that
// stands where it belongs.
//
// The value is a weighted sum modulo the prime 4093, written as two base64
// characters. Weights 1, 2, 3, ... make every change of a single character
// and every swap of two different characters change the value; the line
// number enters linearly, so a line moved by fewer than 4093 lines never
// checks at its new place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dovetrax::vek {

inline constexpr std::size_t kCheckLength = 2;
inline constexpr std::uint32_t kCheckModulus = 4093;

// The sum over a line's characters that does not depend on where the line
// stands; LineCheckValue finishes it for one line number.
struct LineSum {
  std::uint32_t value = 0;
  std::size_t length = 0;
};
// For lines of at most kMaxLineChars characters.
LineSum SumLine(std::string_view chars);

// Check value 0..4092 of the characters summed in `sum` at file line
// `line_number` (1 for the first line).
std::uint32_t LineCheckValue(const LineSum& sum, std::uint64_t line_number);

// The same for the 60 characters of a full body line; the fast path.
std::uint32_t FullLineCheckValue(const char* chars, std::uint64_t line_number);
// The same from the weighted sum of those characters (character i counting
// i + 1 times), where the caller has it already.
std::uint32_t FullLineCheckFromSum(std::uint32_t weighted_sum, std::uint64_t line_number);

// The two characters of a check value, and back (-1 when either is not an
// alphabet character or the pair is out of range).
void WriteCheck(std::uint32_t value, char* out);
long ReadCheck(const char* text);

// Appends the check of `chars` at `line_number` to it: chars[0..length) are
// covered and chars[length], chars[length + 1] receive the check.
void AppendCheck(char* chars, std::size_t length, std::uint64_t line_number);

// True when `line` (check included) ends with the check of the rest of it at
// `line_number`.
bool LineChecksAt(std::string_view line, std::uint64_t line_number);

// The one line number modulo kCheckModulus at which `line` (check included,
// at most kMaxLineChars characters) checks, or -1 when its last two
// characters are no check. Every line with a check checks at some number:
// only lines that follow one another (numbers n, n + 1, ...) tell a sound
// line from a damaged one.
long CheckedLineNumber(std::string_view line);

}  // namespace dovetrax::vek

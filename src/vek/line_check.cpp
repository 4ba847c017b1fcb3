// Line checks; the reasons for the construction are in line_check.h.
#include "vek/line_check.h"

#include "vek/base64_codec.h"

namespace dovetrax::vek {

namespace {

// Non-zero multipliers for the length and the line number; any non-zero
// values keep the guarantees stated in line_check.h.
constexpr std::uint32_t kLengthFactor = 3001;
constexpr std::uint32_t kLineFactor = 2477;

// 16-bit weights against 16-bit characters: the form that compiles to
// multiply-add vector instructions. The 60 characters are taken as 48 and
// then as the 16 from 44 on, with zero weights for 44..47, so that both
// loops fill whole vectors and nothing past the line is read.
struct FullLineWeights {
  std::int16_t head[48] = {};
  std::int16_t tail[16] = {};
  constexpr FullLineWeights() {
    for (int i = 0; i < 48; ++i) head[i] = static_cast<std::int16_t>(i + 1);
    for (int i = 4; i < 16; ++i) tail[i] = static_cast<std::int16_t>(44 + i + 1);
  }
};
constexpr FullLineWeights kFullLineWeights;

std::uint32_t WeightedSum60(const unsigned char* c) {
  std::int32_t sum = 0;
  for (int i = 0; i < 48; ++i) sum += kFullLineWeights.head[i] * static_cast<std::int16_t>(c[i]);
  for (int i = 0; i < 16; ++i) {
    sum += kFullLineWeights.tail[i] * static_cast<std::int16_t>(c[44 + i]);
  }
  return static_cast<std::uint32_t>(sum);
}

// The inverse of kLineFactor modulo the prime, by Fermat: a^(p-2).
constexpr std::uint32_t InverseModulo(std::uint32_t a) {
  std::uint64_t result = 1;
  std::uint64_t base = a % kCheckModulus;
  for (std::uint32_t e = kCheckModulus - 2; e > 0; e >>= 1) {
    if (e & 1) result = result * base % kCheckModulus;
    base = base * base % kCheckModulus;
  }
  return static_cast<std::uint32_t>(result);
}
constexpr std::uint32_t kLineFactorInverse = InverseModulo(kLineFactor);
static_assert(kLineFactor * kLineFactorInverse % kCheckModulus == 1);

// The sum of a line of at most 255 characters stays below 2^23.
std::uint32_t CheckFromSum(std::uint32_t sum, std::size_t length, std::uint64_t line_number) {
  const auto line = static_cast<std::uint32_t>(line_number % kCheckModulus);
  const std::uint32_t total = sum % kCheckModulus +
                              static_cast<std::uint32_t>(length % kCheckModulus) * kLengthFactor +
                              line * kLineFactor;
  return total % kCheckModulus;
}

}  // namespace

LineSum SumLine(std::string_view chars) {
  const auto* c = reinterpret_cast<const unsigned char*>(chars.data());
  LineSum sum;
  sum.length = chars.size();
  if (chars.size() == 60) {
    sum.value = WeightedSum60(c);
    return sum;
  }
  for (std::size_t i = 0; i < chars.size(); ++i) {
    sum.value += static_cast<std::uint32_t>((i + 1) * c[i]);
  }
  return sum;
}

std::uint32_t LineCheckValue(const LineSum& sum, std::uint64_t line_number) {
  return CheckFromSum(sum.value, sum.length, line_number);
}

std::uint32_t FullLineCheckFromSum(std::uint32_t weighted_sum, std::uint64_t line_number) {
  return CheckFromSum(weighted_sum, 60, line_number);
}

std::uint32_t FullLineCheckValue(const char* chars, std::uint64_t line_number) {
  return CheckFromSum(WeightedSum60(reinterpret_cast<const unsigned char*>(chars)), 60, line_number);
}

void WriteCheck(std::uint32_t value, char* out) {
  out[0] = kBase64Alphabet[(value >> 6) & 63];
  out[1] = kBase64Alphabet[value & 63];
}

long ReadCheck(const char* text) {
  const int high = Base64Value(text[0]);
  const int low = Base64Value(text[1]);
  if (high < 0 || low < 0) return -1;
  const long value = high * 64L + low;
  return value < static_cast<long>(kCheckModulus) ? value : -1;
}

void AppendCheck(char* chars, std::size_t length, std::uint64_t line_number) {
  WriteCheck(LineCheckValue(SumLine(std::string_view(chars, length)), line_number), chars + length);
}

bool LineChecksAt(std::string_view line, std::uint64_t line_number) {
  if (line.size() < kCheckLength) return false;
  const std::size_t length = line.size() - kCheckLength;
  const long stored = ReadCheck(line.data() + length);
  return stored >= 0 && static_cast<std::uint32_t>(stored) ==
                            LineCheckValue(SumLine(line.substr(0, length)), line_number);
}

long CheckedLineNumber(std::string_view line) {
  if (line.size() < kCheckLength) return -1;
  const std::size_t length = line.size() - kCheckLength;
  const long stored = ReadCheck(line.data() + length);
  if (stored < 0) return -1;
  // check = (rest + line * factor) mod p, so line = (check - rest) / factor.
  const std::uint32_t rest = LineCheckValue(SumLine(line.substr(0, length)), 0);
  const std::uint32_t difference = (static_cast<std::uint32_t>(stored) + kCheckModulus - rest) % kCheckModulus;
  return static_cast<long>(difference * kLineFactorInverse % kCheckModulus);
}

}  // namespace dovetrax::vek

// Base64 tables are built at compile time; see base64_codec.h.
#include "vek/base64_codec.h"

#include <array>
#include <cstring>

namespace dovetrax::vek {

namespace {

// Two output characters for every 12-bit value, as a 16-bit word that holds
// them in memory order (the first in the low byte, as on every
// little-endian machine this is built for).
struct PairTable {
  std::array<std::uint16_t, 4096> pairs{};
  constexpr PairTable() {
    for (int v = 0; v < 4096; ++v) {
      const auto first = static_cast<std::uint16_t>(kBase64Alphabet[v >> 6]);
      const auto second = static_cast<std::uint16_t>(kBase64Alphabet[v & 63]);
      pairs[v] = static_cast<std::uint16_t>(first | (second << 8));
    }
  }
};
constexpr PairTable kPairs;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the pair table assumes little-endian");

// A bad character sets this bit, far above the 24 bits of a group.
constexpr std::uint32_t kBad = 0x80000000u;

struct DecodeTables {
  std::array<std::uint32_t, 256> shifted[4]{};
  constexpr DecodeTables() {
    for (int t = 0; t < 4; ++t) {
      for (int c = 0; c < 256; ++c) shifted[t][c] = kBad;
      for (int v = 0; v < 64; ++v) {
        const auto c = static_cast<unsigned char>(kBase64Alphabet[v]);
        shifted[t][c] = static_cast<std::uint32_t>(v) << (18 - 6 * t);
      }
    }
  }
};
constexpr DecodeTables kDecode;

inline void EncodeGroup(const std::uint8_t* in, char* out) {
  const std::uint32_t v = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
  const auto chars =
      static_cast<std::uint32_t>(kPairs.pairs[v >> 12] | (kPairs.pairs[v & 0xFFF] << 16));
  std::memcpy(out, &chars, 4);
}

// Six bytes, read as the top of a big-endian 64-bit load, to eight
// characters in one store.
inline void EncodeTwoGroups(const std::uint8_t* in, char* out) {
  std::uint64_t v;
  std::memcpy(&v, in, 8);
  v = __builtin_bswap64(v);
  const std::uint64_t chars = std::uint64_t{kPairs.pairs[(v >> 52) & 0xFFF]} |
                              std::uint64_t{kPairs.pairs[(v >> 40) & 0xFFF]} << 16 |
                              std::uint64_t{kPairs.pairs[(v >> 28) & 0xFFF]} << 32 |
                              std::uint64_t{kPairs.pairs[(v >> 16) & 0xFFF]} << 48;
  std::memcpy(out, &chars, 8);
}

inline std::uint32_t GroupValue(const unsigned char* c) {
  return kDecode.shifted[0][c[0]] | kDecode.shifted[1][c[1]] | kDecode.shifted[2][c[2]] |
         kDecode.shifted[3][c[3]];
}

// Eight characters in one 64-bit load, the first in the low byte.
inline std::uint64_t EightCharacters(const unsigned char* c) {
  std::uint64_t w;
  std::memcpy(&w, c, 8);
  return w;
}

// The group of the four characters from bit `shift` of a load.
inline std::uint32_t GroupValueOf(std::uint64_t w, int shift) {
  return kDecode.shifted[0][(w >> shift) & 0xFF] | kDecode.shifted[1][(w >> (shift + 8)) & 0xFF] |
         kDecode.shifted[2][(w >> (shift + 16)) & 0xFF] |
         kDecode.shifted[3][(w >> (shift + 24)) & 0xFF];
}

}  // namespace

bool DecodeBase64Line(const char* text, std::uint8_t* out) {
  const auto* c = reinterpret_cast<const unsigned char*>(text);
  std::uint32_t bad = 0;
  // Seven pairs of groups, six bytes each, stored eight at a time.
  for (int pair = 0; pair < 7; ++pair) {
    const std::uint64_t chars = EightCharacters(c + 8 * pair);
    const std::uint32_t first = GroupValueOf(chars, 0);
    const std::uint32_t second = GroupValueOf(chars, 32);
    bad |= first | second;
    const std::uint64_t bytes =
        __builtin_bswap64((std::uint64_t{first} << 40) | (std::uint64_t{second} << 16));
    std::memcpy(out + 6 * pair, &bytes, 8);
  }
  const std::uint32_t last = GroupValue(c + 56);
  bad |= last;
  const std::uint32_t bytes = __builtin_bswap32(last << 8);
  std::memcpy(out + 42, &bytes, 4);
  return (bad & kBad) == 0;
}

void EncodeBase64Line(const std::uint8_t* data, char* out) {
  // Seven loads of eight bytes cover bytes 0..43 without reading past 45.
  for (int pair = 0; pair < 7; ++pair) EncodeTwoGroups(data + 6 * pair, out + 8 * pair);
  EncodeGroup(data + 42, out + 56);
}

std::size_t EncodeBase64(const std::uint8_t* data, std::size_t size, char* out) {
  const std::size_t whole = size / 3;
  for (std::size_t g = 0; g < whole; ++g) EncodeGroup(data + 3 * g, out + 4 * g);
  const std::size_t rest = size - whole * 3;
  if (rest > 0) {
    std::uint8_t last[3] = {data[whole * 3], 0, 0};
    if (rest == 2) last[1] = data[whole * 3 + 1];
    char* tail = out + 4 * whole;
    EncodeGroup(last, tail);
    tail[3] = '=';
    if (rest == 1) tail[2] = '=';
  }
  return EncodedLength(size);
}

long DecodeBase64(const char* text, std::size_t length, std::uint8_t* out) {
  if (length % 4 != 0) return -1;
  const auto* c = reinterpret_cast<const unsigned char*>(text);
  std::size_t groups = length / 4;
  std::size_t padding = 0;
  if (groups > 0 && c[length - 1] == '=') padding = c[length - 2] == '=' ? 2 : 1;
  const std::size_t whole = padding > 0 ? groups - 1 : groups;

  std::uint32_t bad = 0;
  for (std::size_t g = 0; g < whole; ++g) {
    const std::uint32_t v = GroupValue(c + 4 * g);
    bad |= v;
    // One 4-byte store of the three bytes (and a spare) in big-endian order.
    const std::uint32_t bytes = __builtin_bswap32(v << 8);
    std::memcpy(out + 3 * g, &bytes, 4);
  }
  if (bad & kBad) return -1;
  if (padding == 0) return static_cast<long>(whole * 3);

  unsigned char last[4] = {c[4 * whole], c[4 * whole + 1], 'A', 'A'};
  if (padding == 1) last[2] = c[4 * whole + 2];
  const std::uint32_t v = GroupValue(last);
  if (v & kBad) return -1;
  std::uint8_t* tail = out + 3 * whole;
  tail[0] = static_cast<std::uint8_t>(v >> 16);
  if (padding == 1) tail[1] = static_cast<std::uint8_t>(v >> 8);
  return static_cast<long>(whole * 3 + 3 - padding);
}

}  // namespace dovetrax::vek

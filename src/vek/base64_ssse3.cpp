// Base64 in 16-byte vectors. Encoding spreads each 3 bytes over 4 lanes of
// six bits with one shuffle and two multiplies, then turns the 6-bit values
// into characters through a 16-entry shuffle table keyed by the value's
// range. Decoding checks every character against two nibble tables (a
// character is sound when no bit is set in both), adds an offset chosen by
// its high nibble, and packs four 6-bit values into three bytes with two
// multiply-adds and a shuffle.
#include "vek/base64_ssse3.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace dovetrax::vek {

namespace {

[[gnu::target("ssse3")]] inline __m128i EncodeVector(__m128i in) {
  // Each group of three bytes s0 s1 s2 becomes the lane s1 s0 s2 s1.
  in = _mm_shuffle_epi8(in, _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1));
  const __m128i ac =
      _mm_mulhi_epu16(_mm_and_si128(in, _mm_set1_epi32(0x0fc0fc00)), _mm_set1_epi32(0x04000040));
  const __m128i bd =
      _mm_mullo_epi16(_mm_and_si128(in, _mm_set1_epi32(0x003f03f0)), _mm_set1_epi32(0x01000010));
  const __m128i values = _mm_or_si128(ac, bd);
  // 0..25 -> 13, 26..51 -> 0, 52..61 -> 1..10, 62 -> 11, 63 -> 12.
  __m128i range = _mm_subs_epu8(values, _mm_set1_epi8(51));
  const __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(26), values);
  range = _mm_or_si128(range, _mm_and_si128(upper, _mm_set1_epi8(13)));
  const __m128i offsets =
      _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                    '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
  return _mm_add_epi8(_mm_shuffle_epi8(offsets, range), values);
}

// Sixteen characters to twelve bytes in the low lanes; `bad` collects a
// non-zero lane for every character outside the alphabet.
[[gnu::target("ssse3")]] inline __m128i DecodeVector(__m128i in, __m128i& bad) {
  const __m128i low_nibbles = _mm_and_si128(in, _mm_set1_epi8(0x0f));
  const __m128i high_nibbles = _mm_and_si128(_mm_srli_epi32(in, 4), _mm_set1_epi8(0x0f));
  const __m128i low_class = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                         0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m128i high_class = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10,
                                          0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  bad = _mm_or_si128(bad, _mm_and_si128(_mm_shuffle_epi8(low_class, low_nibbles),
                                        _mm_shuffle_epi8(high_class, high_nibbles)));
  // '/' shares its high nibble with '+' and takes the entry before it.
  const __m128i slash = _mm_cmpeq_epi8(in, _mm_set1_epi8('/'));
  const __m128i offsets = _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i values =
      _mm_add_epi8(in, _mm_shuffle_epi8(offsets, _mm_add_epi8(slash, high_nibbles)));
  const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi32(0x01400140));
  const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
  return _mm_shuffle_epi8(groups,
                          _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
}

// Weighted sum of sixteen characters against sixteen weights, as four
// 32-bit lanes. Pairs stay below 2 x 255 x 60, inside 16 bits.
[[gnu::target("ssse3")]] inline __m128i WeighVector(__m128i chars, __m128i weights) {
  return _mm_madd_epi16(_mm_maddubs_epi16(chars, weights), _mm_set1_epi16(1));
}

[[gnu::target("ssse3")]] inline std::uint32_t AddLanes(__m128i v) {
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
}

[[gnu::target("ssse3")]] inline __m128i Weights(int first) {
  return _mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                      _mm_set1_epi8(static_cast<char>(first)));
}

inline __m128i Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void Store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

}  // namespace

bool HaveSsse3() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return have;
}

[[gnu::target("ssse3")]] std::uint32_t EncodeLineSsse3(const std::uint8_t* data, char* out) {
  const __m128i c0 = EncodeVector(Load(data));
  const __m128i c1 = EncodeVector(Load(data + 12));
  const __m128i c2 = EncodeVector(Load(data + 24));
  // Bytes 36..44, loaded from 29 so as not to read past the line's data;
  // characters 60..63 are scratch and weigh nothing.
  const __m128i c3 = EncodeVector(_mm_srli_si128(Load(data + 29), 7));
  Store(out, c0);
  Store(out + 16, c1);
  Store(out + 32, c2);
  Store(out + 48, c3);
  const __m128i last_weights =
      _mm_setr_epi8(49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 0, 0, 0, 0);
  return AddLanes(
      _mm_add_epi32(_mm_add_epi32(WeighVector(c0, Weights(1)), WeighVector(c1, Weights(17))),
                    _mm_add_epi32(WeighVector(c2, Weights(33)), WeighVector(c3, last_weights))));
}

[[gnu::target("ssse3")]] bool DecodeLineSsse3(const char* text, std::uint8_t* out,
                                              std::uint32_t& weighted_sum) {
  const __m128i c0 = Load(text);
  const __m128i c1 = Load(text + 16);
  const __m128i c2 = Load(text + 32);
  // Characters 44..59 give bytes 33..44; the first three repeat bytes
  // already written with the same values, and characters 44..47, counted
  // in c2 already, weigh nothing here.
  const __m128i c3 = Load(text + 44);
  __m128i bad = _mm_setzero_si128();
  Store(out, DecodeVector(c0, bad));
  Store(out + 12, DecodeVector(c1, bad));
  Store(out + 24, DecodeVector(c2, bad));
  Store(out + 33, DecodeVector(c3, bad));
  const __m128i last_weights =
      _mm_setr_epi8(0, 0, 0, 0, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60);
  weighted_sum = AddLanes(
      _mm_add_epi32(_mm_add_epi32(WeighVector(c0, Weights(1)), WeighVector(c1, Weights(17))),
                    _mm_add_epi32(WeighVector(c2, Weights(33)), WeighVector(c3, last_weights))));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) == 0xFFFF;
}

}  // namespace dovetrax::vek

#else

namespace dovetrax::vek {

bool HaveSsse3() { return false; }
std::uint32_t EncodeLineSsse3(const std::uint8_t*, char*) { return 0; }
bool DecodeLineSsse3(const char*, std::uint8_t*, std::uint32_t&) { return false; }

}  // namespace dovetrax::vek

#endif

// Vector forms of the two full-line base64 routines, for processors with
// SSSE3 byte shuffles; base64_codec.cpp chooses them at run time and keeps
// its table-driven loops for every other processor.
#pragma once

#include <cstdint>

namespace dovetrax::vek {

// True when this processor runs the routines below.
bool HaveSsse3();

// Both also give the weighted sum of the line's 60 characters, character i
// (from 0) counting i + 1 times, which the line check is made of; the
// characters are in registers then, so the sum costs little.

// 45 bytes to 60 characters; writes 64 (the last four are scratch, which
// the line's check and line end overwrite). Returns the weighted sum.
std::uint32_t EncodeLineSsse3(const std::uint8_t* data, char* out);

// 60 characters to 45 bytes; writes 49 (the last four are scratch). False
// when a character is outside the alphabet.
bool DecodeLineSsse3(const char* text, std::uint8_t* out, std::uint32_t& weighted_sum);

}  // namespace dovetrax::vek

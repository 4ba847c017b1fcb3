// The part files of a numbered set that stand in its folder: NAME.!1,
// NAME.!2, ... and the parity parts NAME.!P1, NAME.!P2, ..., in any letter
// case. A recover of NAME goes on whenever one of them is there, so that a
// lost NAME.!1 is rebuilt from parity or named as missing.
#pragma once

#include <cstdint>
#include <vector>

#include "text/short_text.h"

namespace dovetrax {

struct SetFiles {
  std::vector<std::uint32_t> data;    // k of every NAME.!k, in order
  std::vector<std::uint32_t> parity;  // j of every NAME.!Pj, in order
};

// `stem` is NAME, a directory part included.
SetFiles FindSetFiles(const ShortText& stem);

// True when any data or parity part file of the set is there.
bool AnyPartFileOf(const ShortText& stem);

}  // namespace dovetrax

// The kit on the recording backend, which keeps the screen as it stood
// whenever the program took a key or click and whenever a tone sounded, so a
// test can look at what the user saw at each step.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/kit.h"
#include "platform/pc.h"
#include "support/recording_backend.h"

namespace dovetrax::testing {

class KitTest : public ::testing::Test {
 protected:
  KitTest() { backend.Watch(&pc.screen()); }

  ScreenMemory& screen() { return pc.screen(); }
  Console& console() { return pc.console(); }

  // Every cell different, so that a restore that misses one shows.
  void PaintPattern() {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        screen().Put(column, row, Cell{static_cast<std::uint8_t>('!' + (column + row) % 90),
                                       static_cast<std::uint8_t>((column * 7 + row) & 0x7F)});
      }
    }
  }

  RecordingBackend backend;
  Pc pc{backend};
  Kit kit{pc};
};

// The attribute all cells of columns first..last of a row share, or -1.
inline int RunAttribute(const ScreenMemory& s, int first, int last, int row) {
  const int attribute = s.At(first, row).attribute;
  for (int column = first + 1; column <= last; ++column) {
    if (s.At(column, row).attribute != attribute) return -1;
  }
  return attribute;
}

inline std::string Repeated(std::uint8_t ch, int count) { return std::string(count, static_cast<char>(ch)); }

}  // namespace dovetrax::testing

// The kit's menu description.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "text/short_text.h"

namespace dovetrax {

struct MenuRecord {
  static constexpr int kMaxEntries = 30;
  static constexpr int kEntryLength = 40;

  ShortText heading1 = ShortText::WithCapacity(kEntryLength);
  ShortText heading2 = ShortText::WithCapacity(kEntryLength);
  std::array<ShortText, kMaxEntries> entries = MakeEntries();
  std::int16_t entry_count = 0;
  std::int16_t columns = 1;
  std::int16_t prefix_style = 0;  // 0 none, 1 digits, 2 letters, 3 function keys
  std::int16_t left_column = 0;   // 0 centres across the screen
  std::int16_t top_row = 0;       // 0 centres down the screen
  std::int16_t box_style = 1;
  std::uint8_t highlight_fg = 15;
  std::uint8_t highlight_bg = 1;
  std::uint8_t normal_fg = 7;
  std::uint8_t normal_bg = 0;
  std::uint8_t frame_colour = 7;
  std::int16_t margin = 1;
  bool esc_allowed = true;

 private:
  // Assignment keeps a text's capacity, so each entry is built with it.
  template <std::size_t... I>
  static std::array<ShortText, kMaxEntries> MakeEntries(std::index_sequence<I...>) {
    return {((void)I, ShortText::WithCapacity(kEntryLength))...};
  }
  static std::array<ShortText, kMaxEntries> MakeEntries() {
    return MakeEntries(std::make_index_sequence<kMaxEntries>());
  }
};

}  // namespace dovetrax

/*
 * Checks ParseWholeNumber against one table, in which an empty value marks a text that must be
 * refused.
 */
#include "text/whole_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace dovetrax {
namespace {

struct NumberCase {
  std::string_view text;
  std::optional<std::int32_t> value;
};

// The range is that of 32 bits with a sign: 2147483648 is refused, yet the same digits after a
// minus are accepted. Hex digits count only after a dollar sign, so "FF" alone is refused, and the
// sign goes before the dollar, as in "-$A" for -10.
TEST(WholeNumber, SignThenDecimalOrDollarHexFillingTheText) {
  const NumberCase cases[] = {
      {"123", 123},   {"007", 7},     {"+7", 7},      {"-99", -99},       {"$FF", 255},
      {"$ff", 255},   {"$1f", 31},    {"-$A", -10},   {"+$10", 16},       {"0", 0},
      {"", {}},       {"+", {}},      {"-", {}},      {"$", {}},          {"+$", {}},
      {"12a", {}},    {"abc", {}},    {"FF", {}},     {"$G1", {}},        {"1$", {}},
      {"$$1", {}},    {"+-1", {}},    {"1 2", {}},    {" 12", {}},        {"12+", {}},
      {"2147483647", 2147483647},     {"-2147483648", -2147483647 - 1},   {"2147483648", {}},
      {"$FFFFFFFFF", {}},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(ParseWholeNumber(c.text), c.value) << "text \"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace dovetrax

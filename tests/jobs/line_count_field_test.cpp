#include <gtest/gtest.h>

#include <string>

#include "jobs/line_count_field.h"
#include "platform/headless_backend.h"
#include "platform/pc.h"
#include "status/status_window.h"

namespace dovetrax {
namespace {

// The field runs on one screen; on a second screen every count is written
// whole with PutField, which is what the field must look like at all times.
class LineCountFieldTest : public ::testing::Test {
 protected:
  LineCountFieldTest() {
    for (Pc* pc : {&fast, &plain}) {
      pc->console().SetTextAttr(0x7E);
      for (int column = 20; column < 29; ++column) pc->screen().Put(column, 8, Cell{'X', 0x70});
    }
  }

  void PutWholeCount(std::uint64_t count) { PutField(plain.console(), 20, 8, std::to_string(count)); }

  // Both screens, cursors and attributes alike.
  ::testing::AssertionResult Alike() {
    if (!(fast.screen() == plain.screen())) {
      return ::testing::AssertionFailure() << "row 8 \"" << fast.screen().Text(20, 40, 8) << "\" against \""
                                           << plain.screen().Text(20, 40, 8) << "\"";
    }
    if (fast.console().WhereX() != plain.console().WhereX() || fast.console().WhereY() != plain.console().WhereY()) {
      return ::testing::AssertionFailure() << "cursor " << fast.console().WhereX() << "," << fast.console().WhereY()
                                           << " against " << plain.console().WhereX() << ","
                                           << plain.console().WhereY();
    }
    return ::testing::AssertionSuccess();
  }

  // The same write on both screens.
  void PutFieldOnBoth(std::uint8_t column, std::uint8_t row, const ShortText& text) {
    PutField(fast.console(), column, row, text);
    PutField(plain.console(), column, row, text);
  }

  HeadlessBackend fast_backend;
  HeadlessBackend plain_backend;
  Pc fast{fast_backend};
  Pc plain{plain_backend};
};

TEST_F(LineCountFieldTest, EveryStepLooksLikeTheWholeCountWritten) {
  LineCountField field(fast.console());
  for (std::uint64_t count = 1; count <= 12000; ++count) {
    field.Step();
    PutWholeCount(count);
    ASSERT_TRUE(Alike()) << "count " << count;
  }
  EXPECT_EQ(field.count(), 12000u);
}

TEST_F(LineCountFieldTest, BatchesOfStepsEndOnTheSameScreen) {
  LineCountField field(fast.console());
  std::uint64_t count = 0;
  const std::uint64_t batches[] = {1, 7, 1, 9, 10, 2, 123, 0, 857, 9000, 99990, 5};
  for (std::uint64_t lines : batches) {
    field.Advance(lines);
    count += lines;
    if (count > 0) PutWholeCount(count);
    ASSERT_TRUE(Alike()) << "after " << count;
  }
  EXPECT_EQ(field.count(), count);
}

TEST_F(LineCountFieldTest, StartsFromAGivenCount) {
  struct Case {
    std::uint64_t start;
    std::uint64_t steps;
  };
  const Case cases[] = {{0, 3}, {8, 3}, {99, 1}, {123455, 20}, {4294967295u, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    LineCountField field(fast.console(), c.start);
    for (std::uint64_t i = 1; i <= c.steps; ++i) {
      field.Step();
      PutWholeCount(c.start + i);
      ASSERT_TRUE(Alike()) << c.start + i;
    }
  }
}

// Whatever the job writes between two line ends (another field, the field
// itself, a new attribute), the next count is still shown whole.
TEST_F(LineCountFieldTest, WritesInBetweenAreNoticed) {
  LineCountField field(fast.console());
  std::uint64_t count = 0;
  auto step = [&](std::uint64_t lines) {
    field.Advance(lines);
    count += lines;
    PutWholeCount(count);
  };
  step(12);
  PutFieldOnBoth(58, 8, "DEMO.!2  ");
  step(1);
  EXPECT_TRUE(Alike());
  PutFieldOnBoth(20, 8, "         ");
  step(1);
  EXPECT_TRUE(Alike());
  step(4);
  PutFieldOnBoth(20, 8, "999");  // ends where the count ends: the attribute tells
  fast.console().SetTextAttr(0x1F);
  plain.console().SetTextAttr(0x1F);
  PutFieldOnBoth(20, 8, "77");
  step(1);
  EXPECT_TRUE(Alike());
  EXPECT_EQ(fast.screen().At(20, 8), (Cell{'1', 0x1F}));
  EXPECT_EQ(fast.screen().At(21, 8), (Cell{'9', 0x1F}));
}

}  // namespace
}  // namespace dovetrax

// WaitKey on the virtual clock, and the key hooks of the kit's own reads.
#include "kit_fixture.h"
#include "platform/pc_keys.h"

namespace dovetrax::testing {
namespace {

// Measures WaitKey by the backend's virtual clock and then checks which hooks run when the kit
// reads keys. Keys are queued with the time they arrive, and NowMs, sleeps and PendingEvents
// afterwards tell how long the wait took and what it consumed.
struct WaitCase {
  int ms;
  std::uint64_t elapsed_ms;  // with no key
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << "WaitKey(" << c.ms << ")"; }

class WaitKeyWithoutKey : public KitTest, public ::testing::WithParamInterface<WaitCase> {};

// The number of pauses is ms / 100 - 1 in whole numbers, each 100 ms long: 250 gives 2 - 1 = 1
// pause, while 199 gives none. For 0 the result is below zero and also means no pause.
TEST_P(WaitKeyWithoutKey, PausesMsDivHundredLessOneTimes) {
  kit.WaitKey(GetParam().ms);
  EXPECT_EQ(backend.NowMs(), GetParam().elapsed_ms);
}

INSTANTIATE_TEST_SUITE_P(Kit, WaitKeyWithoutKey,
                         ::testing::Values(WaitCase{20000, 19900}, WaitCase{10000, 9900}, WaitCase{3000, 2900},
                                           WaitCase{2000, 1900}, WaitCase{250, 100}, WaitCase{199, 0},
                                           WaitCase{100, 0}, WaitCase{0, 0}));

TEST_F(KitTest, WaitKeyCountsItsPausesOfAHundredMs) {
  kit.WaitKey(20000);
  EXPECT_EQ(backend.sleeps(), 199u);
}

// The key is looked for only after a pause, so even one already queued costs 100 ms.
TEST_F(KitTest, AKeyAlreadyWaitingEndsTheWaitAfterTheFirstPauseAndIsConsumed) {
  backend.Press(key::kEnter);
  kit.WaitKey(20000);
  EXPECT_EQ(backend.NowMs(), 100u);
  EXPECT_EQ(backend.PendingEvents(), 0u);
  EXPECT_FALSE(console().KeyPressed());
}

// Both keys come during the pause from 500 to 600 ms, so the wait ends at 600.
TEST_F(KitTest, AKeyEndsTheWaitAfterThePauseInWhichItCame) {
  backend.Press('x', 550);
  backend.Press('y', 560);
  kit.WaitKey(20000);
  EXPECT_EQ(backend.NowMs(), 600u);
  // Only the first key is taken.
  ASSERT_TRUE(console().KeyPressed());
  EXPECT_EQ(console().ReadKey(), 'y');
}

TEST_F(KitTest, AnExtendedKeyIsConsumedWhole) {
  backend.PressExtended(scan::kF10);
  backend.Press('z');
  kit.WaitKey(3000);
  EXPECT_EQ(backend.NowMs(), 100u);
  // Neither code of F10 is left for the plain read.
  EXPECT_EQ(console().ReadKey(), 'z');
}

// 2000 allows 19 pauses, ending at 1900 ms, before the key arrives at 2900.
TEST_F(KitTest, AKeyAfterTheLastPauseIsLeftAlone) {
  backend.Press('k', 2900);
  kit.WaitKey(2000);
  EXPECT_EQ(backend.NowMs(), 1900u);
  EXPECT_EQ(backend.PendingEvents(), 1u);
}

// Two keys are read, so the idle routine, the after-key routine and the click each count two.
// After the reset the same keys must add nothing.
TEST_F(KitTest, KeyHooksRunOnTheKitsReadsUntilReset) {
  int idle = 0;
  std::vector<int> after;
  kit.SetIdleRoutine([&] { ++idle; });
  kit.SetAfterKeyRoutine([&](int key) { after.push_back(key); });
  kit.SetKeyClick(true);
  MenuRecord menu;
  menu.entries[0] = "one";
  menu.entries[1] = "two";
  menu.entry_count = 2;
  std::int16_t pick = 1;
  std::int16_t code = 5;
  backend.PressExtended(scan::kDown);
  backend.Press(key::kEsc);
  kit.RunMenu(menu, true, pick, code);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(idle, 2);
  EXPECT_EQ(after, (std::vector<int>{kitkey::kDown, key::kEsc}));
  EXPECT_EQ(backend.tones().size(), 2u);

  kit.ResetKeyHooks();
  backend.ClearTones();
  backend.PressExtended(scan::kDown);
  backend.Press(key::kEsc);
  kit.RunMenu(menu, true, pick, code);
  EXPECT_EQ(idle, 2);
  EXPECT_EQ(after.size(), 2u);
  EXPECT_TRUE(backend.tones().empty());
}

}  // namespace
}  // namespace dovetrax::testing

// The main menu's keys: each row is the keys typed from a starting entry and
// the code and entry RunMenu gives back. A key that does nothing is followed
// by Enter, which then chooses the entry still highlighted.
#include <vector>

#include "entry/terminal_keys.h"
#include "kit_fixture.h"
#include "main_menu_record.h"
#include "platform/pc_keys.h"

namespace dovetrax::testing {
namespace {

// A key as a kit code: plain, or 128 + scan code.
using Keys = std::vector<int>;

// Feeds scripted keys and clicks to the main menu and compares the code and entry RunMenu returns.
// Input is queued in the backend before RunMenu is called, and the count of events left afterwards
// tells how much of it the menu took. The hook tests build the record first and install their hook
// second, because building it clears the hook. In a case here, start is the entry highlighted at
// first, and code and pick are the values expected back.
struct MenuKeyCase {
  const char* name;
  std::int16_t start;
  Keys keys;
  bool esc_allowed;
  std::int16_t code;
  std::int16_t pick;
};

// Queues kit codes as the keystrokes behind them. A code from kExtended up loses that offset to
// give its scan code, so F(10), which is 196, is pressed as extended key 68.
void Script(HeadlessBackend& backend, const Keys& keys) {
  for (int k : keys) {
    if (k >= kitkey::kExtended) {
      backend.PressExtended(static_cast<std::uint8_t>(k - kitkey::kExtended));
    } else {
      backend.Press(static_cast<std::uint8_t>(k));
    }
  }
}

constexpr int kEnter = key::kEnter;
constexpr int kEsc = key::kEsc;
// Relies on the codes of F1 to F10 being consecutive; n counts from 1, so F(1) is kF1 itself.
constexpr int F(int n) { return kitkey::kF1 + n - 1; }

// Where an inert key is tested, the starting entry is not the one a wrong move would reach, and
// the closing Enter reveals where the highlight stands. With Esc not allowed, Esc moves to entry 4
// and the menu goes on reading.
const MenuKeyCase kCases[] = {
    {"UpOnFirstGoesToLast", 1, {kitkey::kUp, kEnter}, false, 0, 4},
    {"LeftIsUp", 2, {kitkey::kLeft, kEnter}, false, 0, 1},
    {"DownOnLastGoesToFirst", 4, {kitkey::kDown, kEnter}, false, 0, 1},
    {"RightAndSpaceAreDown", 1, {kitkey::kRight, key::kSpace, kEnter}, false, 0, 3},
    {"HomeAndEnd", 2, {kitkey::kEnd, kEnter}, false, 0, 4},
    {"Home", 3, {kitkey::kHome, kEnter}, false, 0, 1},
    {"EnterChoosesTheHighlighted", 3, {kEnter}, false, 0, 3},
    {"EscNotAllowedHighlightsTheLast", 1, {kEsc, kEnter}, false, 0, 4},
    {"ASecondEscChangesNothing", 2, {kEsc, kEsc, kEnter}, false, 0, 4},
    {"EscAllowedLeavesWithCodeOne", 2, {kEsc}, true, 1, 2},
    {"F1", 3, {F(1)}, false, 0, 1},
    {"F2", 1, {F(2)}, false, 0, 2},
    {"F3", 1, {F(3)}, false, 0, 3},
    {"F4", 1, {F(4)}, false, 0, 4},
    {"Digit1", 4, {'1'}, false, 0, 1},
    {"Digit2", 1, {'2'}, false, 0, 2},
    {"Digit3", 1, {'3'}, false, 0, 3},
    {"Digit4", 1, {'4'}, false, 0, 4},
    {"FunctionKeysPastTheEntriesDoNothing", 2, {F(5), F(6), F(7), F(8), F(9), F(10), kEnter}, false, 0, 2},
    {"OtherDigitsDoNothing", 3, {'0', '5', '6', '7', '8', '9', kEnter}, false, 0, 3},
    {"LettersAndOtherKeysDoNothing", 2, {'a', 'q', 'Q', 'x', 'Z', key::kTab, kitkey::kPgUp, kEnter}, false, 0, 2},
    {"AStartOutsideTheEntriesHighlightsTheFirst", 9, {kEnter}, false, 0, 1},
};

class MainMenuKeys : public KitTest, public ::testing::WithParamInterface<MenuKeyCase> {};

TEST_P(MainMenuKeys, GiveCodeAndEntry) {
  const MenuKeyCase& c = GetParam();
  MenuRecord menu = MainMenuRecord(kit);
  menu.esc_allowed = c.esc_allowed;
  Script(backend, c.keys);
  std::int16_t pick = c.start;
  // Starts at a value no case expects, so a RunMenu that never set the code would fail.
  std::int16_t code = -1;
  kit.RunMenu(menu, true, pick, code);
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(pick, c.pick);
  // Nothing left over means the menu did not end before the last scripted key.
  EXPECT_EQ(backend.PendingEvents(), 0u);
  EXPECT_EQ(kit.WindowCount(), 0);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kit, MainMenuKeys, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MenuKeyCase>& info) { return info.param.name; });

// Keys as the terminal sends them: keypad 1 and 3 under NumLock choose
// their entries; F11, F12, Alt+X and a key no table knows do nothing.
TEST_F(KitTest, TerminalKeysInTheMainMenu) {
  struct Row {
    const char* what;
    std::string bytes;
    std::int16_t pick;
  };
  // A hex escape takes in every hex digit after it; these work because '[', 'O' and 'x' are not
  // hex digits. Keep that in mind when adding a sequence.
  const Row rows[] = {
      {"keypad 1", "\x1bOq", 1},
      {"keypad 3", "\x1bOs", 3},
      {"F11, F12, Alt+X, F13, then Enter", "\x1b[23~\x1b[24~\x1bx\x1b[25~\r", 2},
  };
  for (const Row& row : rows) {
    const MenuRecord menu = MainMenuRecord(kit);
    TypeTerminalBytes(backend, row.bytes);
    // Entry 2 is the start for all rows, so the last row's Enter returning 2 shows that the four
    // keys before it moved nothing.
    std::int16_t pick = 2;
    std::int16_t code = -1;
    kit.RunMenu(menu, true, pick, code);
    EXPECT_EQ(code, 0) << row.what;
    EXPECT_EQ(pick, row.pick) << row.what;
    EXPECT_EQ(backend.PendingEvents(), 0u) << row.what;
  }
}

struct HookCall {
  int key;
  std::int16_t highlighted;
};

// The Down key is reported with entry 1, as the highlight has not moved yet; F10 then arrives with
// entry 2. F10 and 'x' have no effect on a four-entry menu but still reach the hook, which makes
// four calls.
TEST_F(KitTest, TheHookSeesEveryKeyWithTheHighlightBeforeTheMenuActs) {
  std::vector<HookCall> calls;
  MenuRecord menu = MainMenuRecord(kit);
  kit.SetMenuHook([&](int& key, std::int16_t highlighted, std::int16_t&) { calls.push_back({key, highlighted}); });
  Script(backend, {kitkey::kDown, F(10), 'x', kEnter});
  std::int16_t pick = 1;
  std::int16_t code = -1;
  kit.RunMenu(menu, true, pick, code);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].key, kitkey::kDown);
  EXPECT_EQ(calls[0].highlighted, 1);
  EXPECT_EQ(calls[1].key, 196);
  EXPECT_EQ(calls[1].highlighted, 2);
  EXPECT_EQ(calls[2].key, 'x');
  EXPECT_EQ(calls[3].key, kEnter);
  EXPECT_EQ(calls[3].highlighted, 2);
  EXPECT_EQ(pick, 2);
  EXPECT_EQ(code, 0);
}

// A hook that shows a box of its own on F10 and waits for a key there, as
// a help box does.
TEST_F(KitTest, AKeyTheHookConsumesNeverReachesTheMenu) {
  // The first Enter is taken by WaitKey inside the hook, so the menu goes on to Down and the
  // second Enter and returns 2. Had the first Enter reached the menu, it would have returned 1.
  MenuRecord menu = MainMenuRecord(kit);
  ScreenMemory with_box;
  kit.SetMenuHook([&](int& key, std::int16_t, std::int16_t&) {
    // Without this test the hook would open its box on Down and Enter too, and its wait would
    // swallow the keys after them.
    if (key != F(10)) return;
    kit.OpenWindow(40, 15, 80, 21, 15, 7, 1);
    kit.WaitKey(20000);
    // Copied before CloseWindow, which takes the box off the screen.
    with_box = screen();
    kit.CloseWindow();
  });
  Script(backend, {F(10), kEnter, kitkey::kDown, kEnter});
  std::int16_t pick = 1;
  std::int16_t code = -1;
  kit.RunMenu(menu, true, pick, code);
  EXPECT_EQ(pick, 2);
  EXPECT_EQ(with_box.At(40, 15).character, 218);
  // The menu stands beside the box.
  EXPECT_EQ(with_box.Text(36, 44, 6), "Main Menu");
}

// The hook gets the key by reference. Here 'x' becomes End, which moves to entry 4, and Enter
// chooses it.
TEST_F(KitTest, TheMenuActsOnTheKeyAsTheHookLeavesIt) {
  MenuRecord menu = MainMenuRecord(kit);
  kit.SetMenuHook([](int& key, std::int16_t, std::int16_t&) {
    if (key == 'x') key = kitkey::kEnd;
  });
  Script(backend, {'x', kEnter});
  std::int16_t pick = 1;
  std::int16_t code = -1;
  kit.RunMenu(menu, true, pick, code);
  EXPECT_EQ(pick, 4);
}

// Down has moved the highlight to entry 2 when 'q' sets the code, yet pick keeps its starting
// value 1: a menu ended by the hook's code does not report the highlighted entry.
TEST_F(KitTest, ACodeSetByTheHookEndsTheMenu) {
  MenuRecord menu = MainMenuRecord(kit);
  kit.SetMenuHook([](int& key, std::int16_t, std::int16_t& code) {
    if (key == 'q') code = 7;
  });
  Script(backend, {kitkey::kDown, 'q'});
  std::int16_t pick = 1;
  std::int16_t code = -1;
  kit.RunMenu(menu, true, pick, code);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(pick, 1);
  EXPECT_EQ(kit.WindowCount(), 0);
}

TEST_F(KitTest, MenuDefaultsRemovesTheHookAndResetsTheRecord) {
  int calls = 0;
  MenuRecord menu = MainMenuRecord(kit);
  // Installed after the record is built and before the second MenuDefaults, so that second call is
  // the one that must remove it.
  kit.SetMenuHook([&](int&, std::int16_t, std::int16_t&) { ++calls; });
  kit.MenuDefaults(menu);
  EXPECT_EQ(menu.entry_count, 0);
  EXPECT_TRUE(menu.heading2.empty());
  EXPECT_TRUE(menu.entries[0].empty());
  EXPECT_EQ(menu.entries[0].capacity(), static_cast<std::size_t>(MenuRecord::kEntryLength));
  EXPECT_EQ(menu.box_style, MenuRecord().box_style);
  EXPECT_TRUE(menu.esc_allowed);
  menu.entries[0] = "only";
  menu.entry_count = 1;
  Script(backend, {kEnter});
  std::int16_t pick = 1;
  std::int16_t code = -1;
  kit.RunMenu(menu, true, pick, code);
  EXPECT_EQ(calls, 0);
}

// ResetKeyHooks leaves this hook in place; MenuDefaults is what clears it. One Enter gives one
// call.
TEST_F(KitTest, ResetKeyHooksKeepsTheMenuHook) {
  int calls = 0;
  MenuRecord menu = MainMenuRecord(kit);
  kit.SetMenuHook([&](int&, std::int16_t, std::int16_t&) { ++calls; });
  kit.ResetKeyHooks();
  Script(backend, {kEnter});
  std::int16_t pick = 1;
  std::int16_t code = -1;
  kit.RunMenu(menu, true, pick, code);
  EXPECT_EQ(calls, 1);
}

struct ClickCase {
  int column, row;
  std::int16_t pick;  // 0: the click does nothing (Enter then chooses entry 1)
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << "click at " << c.column << "," << c.row; }

class MainMenuClicks : public KitTest, public ::testing::WithParamInterface<ClickCase> {};

// Enter is queued behind the click. A click that chooses ends the menu and leaves Enter pending,
// while one that does nothing lets Enter through to choose entry 1.
TEST_P(MainMenuClicks, AClickOnAnEntryChoosesIt) {
  const ClickCase& c = GetParam();
  MenuRecord menu = MainMenuRecord(kit);
  backend.Click(c.column, c.row);
  backend.Press(kEnter);
  std::int16_t pick = 1;
  std::int16_t code = -1;
  kit.RunMenu(menu, true, pick, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(pick, c.pick == 0 ? 1 : c.pick);
  EXPECT_EQ(backend.PendingEvents(), c.pick == 0 ? 0u : 1u);
}

// Entries 1 to 4 lie on rows 8 to 11, so row 10 gives entry 3. The clickable span is columns 29 to
// 51, the triangle's cell included; 28 and 52 are the first columns outside it.
INSTANTIATE_TEST_SUITE_P(Kit, MainMenuClicks,
                         ::testing::Values(ClickCase{30, 10, 3}, ClickCase{51, 11, 4}, ClickCase{29, 9, 2},
                                           ClickCase{28, 9, 0}, ClickCase{52, 9, 0}, ClickCase{40, 6, 0},
                                           ClickCase{40, 12, 0}, ClickCase{5, 20, 0}));

}  // namespace
}  // namespace dovetrax::testing

// The editor reads the console's plain key read itself, so an extended key
// arrives as 0 and then its second code, and it echoes at the console cursor
// in whatever attribute the caller has set.
#include "entry/line_editor.h"

#include "entry/beep.h"
#include "platform/pc_keys.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

// Blanks the character left of the cursor and leaves the cursor on it. In
// column 1 there is nothing to the left: the cursor stays where it is.
void RubOut(Console& console) {
  const int row = console.WhereY();
  console.GotoXY(console.WhereX() - 1, row);
  console.Write(' ');
  console.GotoXY(console.WhereX() - 1, row);
}

bool IsRefusedControl(std::uint8_t code) { return code >= 1 && code <= 31; }

}  // namespace

ShortText EditLine(Console& console, std::uint8_t limit, bool keep_spaces, std::int16_t& status) {
  ShortText text;
  for (;;) {
    const std::uint8_t code = console.ReadKey();
    if (code == 0) {
      console.ReadKey();  // the second code of an extended key means nothing here
      Beep(console);
    } else if (code == key::kEsc) {
      Beep(console);
      status = 1;
      return ShortText();
    } else if (code == key::kBackspace) {
      if (text.empty()) {
        Beep(console);
      } else {
        RubOut(console);
        text.pop_back();
      }
    } else if (code == key::kEnter) {
      break;
    } else if (IsRefusedControl(code) || code >= 129) {
      Beep(console);
    } else if (text.size() <= limit && text.push_back(static_cast<char>(code))) {
      // The test lets the text grow to limit + 1 characters.
      console.Write(static_cast<char>(code));
    } else {
      Beep(console);
    }
  }
  TrimText(text);
  status = text.empty() ? 2 : 0;
  if (!keep_spaces) text = RemoveSpaces(text);
  return text;
}

}  // namespace dovetrax

// Telling saved mail from a plain part file by its first bytes, and
// joining format=flowed text back into its lines.
#include <gtest/gtest.h>

#include <string>

#include "mail/mime/flowed_text.h"
#include "mail/message_reader.h"

namespace dovetrax {
namespace {

// Two functions are checked through tables of cases. KindOfFile takes the first bytes of a file
// and tells a part file, a single message and a mailbox apart; UnflowText takes flowed text and
// gives back its lines, ended by LF.
TEST(MessageReaderTest, FirstBytesTellAMessageFromAPlainPartFile) {
  const std::string header = "=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: 958 Bytes.\r\n";
  struct Case {
    const char* what;
    std::string start;
    MessageKind kind;
  };
  // Fields that look right are not enough: they must be ones that mail carries, and the block must
  // reach its blank line or run past the bytes looked at. So From and To alone give kNone, while
  // an X-Long field of kMessageSniffBytes characters still gives kMessage.
  const Case cases[] = {
      {"a plain part", header, MessageKind::kNone},
      {"a part with its envelope", "ALL\r\nDEMO.ZIP 1 of 3\r\n\r\n" + header, MessageKind::kNone},
      {"an addressee that looks like a field", "RE: ALL\r\nDEMO.ZIP 1 of 3\r\n\r\n" + header, MessageKind::kNone},
      {"fields that no mail carries", "Name: x\r\nKind: y\r\n\r\n" + header, MessageKind::kNone},
      {"a header block without its blank line", "From: a@b\r\nTo: c@d\r\n", MessageKind::kNone},
      {"a continued line first", " From: a@b\r\n\r\n", MessageKind::kNone},
      {"a saved message", "From: a@b\r\nSubject: DEMO\r\n\r\n" + header, MessageKind::kMessage},
      {"a Maildir file", "Return-Path: <a@b>\nDelivered-To: c@d\nX-Spam: no\n  continued\n\nbody", MessageKind::kMessage},
      {"a message after a byte order mark", "\xEF\xBB\xBF" "Date: today\n\n", MessageKind::kMessage},
      {"a header block longer than the look", "Received: a\r\nX-Long: " + std::string(kMessageSniffBytes, 'x'),
       MessageKind::kMessage},
      {"a mailbox", "From a@b Mon Jan  1 10:00:00 2024\nFrom: a@b\n\n", MessageKind::kMailbox},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOfFile(c.start), c.kind) << c.what;
}

TEST(MessageReaderTest, FlowedLinesAreJoinedAtTheirSoftBreaks) {
  struct Case {
    const char* what;
    std::string flowed;
    // When true, the blank before a soft break goes too: "ABC " and "DEF" give "ABCDEF", not "ABC
    // DEF".
    bool delete_space;
    std::string lines;
  };
  // A blank at the end of a line marks a soft break, but the next line joins only at the same
  // quote depth: "> a " takes in "> b", while ">> c " stays apart from "> d" and keeps its blank.
  const Case cases[] = {
      {"a soft break keeps its blank", "=== Dovetrax(tm) ver 7.0 \r\nCRC: 0x1\r\nnext\r\n", false,
       "=== Dovetrax(tm) ver 7.0 CRC: 0x1\nnext\n"},
      {"delsp takes the blank off", "ABC \nDEF\n", true, "ABCDEF\n"},
      {"a stuffed line loses one blank", "  two blanks\n From here\n", false, " two blanks\nFrom here\n"},
      {"quoted lines join at their own depth", "> a \n> b\n>> c \n> d\n", false, "> a b\n>> c \n> d\n"},
      {"the signature line is no soft break", "-- \nname\n", false, "-- \nname\n"},
      {"a soft break at the end", "last ", false, "last \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnflowText(c.flowed, c.delete_space), c.lines) << c.what;
}

}  // namespace
}  // namespace dovetrax

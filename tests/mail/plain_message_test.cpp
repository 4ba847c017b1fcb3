// Which header fields leave a message to be read as it lies, and which ask
// for it to be parsed.
#include <gtest/gtest.h>

#include <string_view>

#include "mail/plain_message.h"

namespace dovetrax {
namespace {

// FieldKeepsMessageAsItLies is asked about one header field at a time, by name and value, and
// answers whether that field allows the message to be read without parsing. The table pairs fields
// with the expected answer. Doubt counts against the field: an empty or unfamiliar value of
// Content-Type or Content-Transfer-Encoding gives false, while a field of another name gives true
// whatever it holds.
TEST(PlainMessageTest, OnlyFieldsThatAskForDecodingSendAMessageToTheParser) {
  using namespace std::string_view_literals;
  struct Case {
    const char* name;
    // A view with its own length, so that the case with NULs after "flowed" reaches the function
    // whole; a plain C string would end at the first NUL.
    std::string_view value;
    bool as_it_lies;
  };
  // Names and values match in either case, and names match whole, so X-Content-Type is not
  // Content-Type. A charset must be complete: iso-8859-15 passes, iso-8859- without its number
  // does not.
  const Case cases[] = {
      {"Subject", " base64 and text/html", true},
      {"X-Content-Type", " text/html", true},
      {"Content-Transfer-Encoding", " 7bit", true},
      {"content-transfer-encoding", " 8BIT", true},
      {"Content-Transfer-Encoding", " binary (as sent)", true},
      {"Content-Transfer-Encoding", " quoted-printable", false},
      {"Content-Transfer-Encoding", " Base64", false},
      {"Content-Transfer-Encoding", " x-uuencode", false},
      {"Content-Transfer-Encoding", "", false},
      {"Content-Type", " text/plain", true},
      {"Content-Type", " TEXT/PLAIN; charset=\"US-ASCII\"", true},
      {"Content-Type", " text/plain;\r\n\tcharset=utf-8; format=fixed", true},
      {"Content-Type", " text/plain; charset=iso-8859-15", true},
      {"Content-Type", " text/plain; charset=windows-1252", true},
      {"Content-Type", " text/plain; format=flowed", false},
      {"Content-Type", " text/plain; charset=us-ascii;\r\n format=\"flowed\"; delsp=yes", false},
      {"Content-Type", " text/plain; charset=utf-16", false},
      {"Content-Type", " text/plain; charset=iso-8859-", false},
      {"Content-Type", " text/html; charset=utf-8", false},
      {"Content-Type", " multipart/mixed; boundary=x", false},
      {"Content-Type", " message/rfc822", false},
      {"Content-Type", " application/octet-stream", false},
      {"Content-Type", "", false},
      // Only the plain form of the value is read here: in any other, the
      // parser may find format=flowed where this reader would not.
      {"Content-Type", " text/plain; charset=\"utf-8\"; name=\"notes (1).txt\";", true},
      {"Content-Type", " text/plain; format=flowed\0\0"sv, false},
      {"Content-Type", " text/plain; format=flowed\x01", false},
      {"Content-Type", " text/plain; format*=flowed", false},
      {"Content-Type", " text/plain; format*0=flo; format*1=wed", false},
      {"Content-Type", " text/plain; format=(soft breaks)flowed", false},
      {"Content-Type", " text/plain; format==?us-ascii?q?flowed?=", false},
      {"Content-Type", " text/plain; format=\"=?us-ascii?q?flowed?=\"", false},
      {"Content-Type", " text/plain; (a comment) charset=us-ascii", false},
      {"Content-Type", " text/plain;; charset=us-ascii", false},
  };
  for (const Case& c : cases) {
    // The value is what follows the colon, leading blank and folded lines included.
    EXPECT_EQ(FieldKeepsMessageAsItLies(c.name, c.value), c.as_it_lies) << c.name << ":" << c.value;
  }
}

}  // namespace
}  // namespace dovetrax

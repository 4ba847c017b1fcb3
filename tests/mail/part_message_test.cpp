// A part file as a message: the header fields, a file name beyond ASCII
// encoded in the header and never raw, the thread, and the body with LF
// line ends and the transfer encoding it needs.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mail/mime_module.h"
#include "mail/part_message.h"

namespace dovetrax {
namespace {

// The header block, and the body after its blank line.
std::string HeaderOf(const std::string& message) { return message.substr(0, message.find("\n\n") + 1); }
// Needs a message with LF line ends and a blank line in it. The split is at the first blank line,
// so later ones stay in the body.
std::string BodyOf(const std::string& message) { return message.substr(message.find("\n\n") + 2); }

// Matches whole lines only. The line feed put in front lets the first field match, and the one
// HeaderOf keeps at the end lets the last field match.
bool HasLine(const std::string& header, const std::string& line) {
  return ("\n" + header).find("\n" + line + "\n") != std::string::npos;
}

// Built through the mail module, as the send job builds it.
PartMessage Built(const PartMessageFields& fields, const std::string& body) {
  const std::optional<PartMessage> message = BuildPartMessage(fields, body);
  EXPECT_TRUE(message) << MimeModuleProblem();
  // A failed build is reported above and then gives an empty message, so the caller's checks run
  // on without reading an empty optional.
  return message.value_or(PartMessage{});
}

// CRLF line ends and a line with a lone dot: the first must become LF, the second must come
// through as it stands.
const std::string kPart = "=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: 9 Bytes.\r\nQUJD\r\n.\r\n";

TEST(PartMessageTest, CarriesTheFieldsAndThePartWithLineFeeds) {
  // The last field is the id of the message replied to, given bare; the header puts it in angle
  // brackets.
  const PartMessage message = Built(
      {"me@example.org", {"you@example.org", "bob"}, "DEMO.ZIP part 2 of 3", "0x1A2B 3 DEMO.ZIP", "first@host"},
      kPart);
  const std::string header = HeaderOf(message.text);
  for (const char* line : {"From: me@example.org", "To: you@example.org, bob", "Subject: DEMO.ZIP part 2 of 3",
                           "In-Reply-To: <first@host>", "References: <first@host>",
                           "X-Dovetrax-Set: 0x1A2B 3 DEMO.ZIP", "MIME-Version: 1.0",
                           "Content-Type: text/plain; charset=us-ascii", "Content-Transfer-Encoding: 7bit"}) {
    EXPECT_TRUE(HasLine(header, line)) << line << " not in:\n" << header;
  }
  EXPECT_TRUE(HasLine(header, "Message-Id: <" + message.message_id + ">")) << header;
  EXPECT_NE(("\n" + header).find("\nDate: "), std::string::npos) << header;
  EXPECT_EQ(BodyOf(message.text), "=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: 9 Bytes.\nQUJD\n.\n");
  // Covers the header as well as the body, so no CRLF may be left in either.
  EXPECT_EQ(message.text.find('\r'), std::string::npos);
}

TEST(PartMessageTest, TheFirstOfASetRepliesToNothingAndEachHasItsOwnId) {
  const PartMessage first = Built({"", {"you@example.org"}, "A part 1 of 2", "0x1 2 A", ""}, kPart);
  const PartMessage second = Built({"", {"you@example.org"}, "A part 2 of 2", "0x1 2 A", ""}, kPart);
  // The two differ in nothing but the subject's part number, yet each needs an id of its own.
  EXPECT_NE(first.message_id, second.message_id);
  const std::string header = HeaderOf(first.text);
  // An empty thread id leaves both fields out, rather than writing them with empty brackets.
  EXPECT_EQ(header.find("In-Reply-To"), std::string::npos);
  EXPECT_EQ(header.find("References"), std::string::npos);
  EXPECT_EQ(header.find("From:"), std::string::npos) << "no --from: sendmail puts it";
}

TEST(PartMessageTest, ANameBeyondAsciiIsEncodedInTheHeaderAndTheBodySaysItsBytes) {
  struct Case {
    const char* what;
    std::string name;
    const char* content_type;
  };
  // The same name in two encodings. In the second, 0xE9 is followed by "t", which is not valid
  // UTF-8, so the body is labelled unknown-8bit.
  const Case cases[] = {
      {"UTF-8", "fotos-\xC3\xA9t\xC3\xA9.zip", "Content-Type: text/plain; charset=utf-8"},
      {"ISO-8859-1", "fotos-\xE9t\xE9.zip", "Content-Type: text/plain; charset=unknown-8bit"},
  };
  for (const Case& c : cases) {
    const std::string body = "=== Dovetrax(tm) ver 7.0 CRC: 0x1 Part: 1 of 1 Prg: " + c.name + "\r\n";
    const PartMessage message =
        Built({"", {"you@example.org"}, c.name + " part 1 of 1", "0x1 1 " + c.name, ""}, body);
    const std::string header = HeaderOf(message.text);
    for (const char byte : header) {
      // The cast matters where char is signed: 0xE9 would be -23 there and pass as less than 0x80.
      ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << c.what << ": a raw byte in\n" << header;
    }
    EXPECT_NE(header.find("Subject: =?UTF-8?"), std::string::npos) << c.what << "\n" << header;
    // The checksum and the part count stay readable in front of the encoded name.
    EXPECT_NE(header.find("X-Dovetrax-Set: 0x1 1 =?UTF-8?"), std::string::npos) << c.what << "\n" << header;
    EXPECT_TRUE(HasLine(header, c.content_type)) << c.what << "\n" << header;
    EXPECT_TRUE(HasLine(header, "Content-Transfer-Encoding: 8bit")) << c.what << "\n" << header;
    // The name's bytes are unchanged in the body, with no conversion to UTF-8; just the line end
    // differs.
    EXPECT_EQ(BodyOf(message.text), "=== Dovetrax(tm) ver 7.0 CRC: 0x1 Part: 1 of 1 Prg: " + c.name + "\n");
  }
}

}  // namespace
}  // namespace dovetrax

// A file's text read out of the form it comes in: told by its first bytes,
// then gzip, UTF-16 and UTF-32, HTML and HTML-only mail undone, with the
// forms named for a message.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "mail/mime/html_text.h"
#include "mail/readable_text.h"
#include "mail/text_forms.h"
#include "platform/files/descriptor_io.h"
#include "platform/files/scratch_file.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

const std::string kPart =
    "=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: 958 Bytes.\r\n"
    "VEK 2.0 size=3 crc32=00000000 name=a&b.bin xx\r\n"
    "=== Dovetrax(tm) ver 7.0 CRC: 0xD2C Part: 1 of 1 Prg: a&b.bin\r\n";

std::string Gzipped(const std::string& text, int level = 6) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, text.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string Utf16(const std::string& ascii, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : ascii) {
    out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

std::string Utf32LittleEndian(const std::string& ascii) {
  std::string out("\xFF\xFE\0\0", 4);
  for (const char c : ascii) out += std::string{c, '\0', '\0', '\0'};
  return out;
}

struct Decoded {
  std::string text;  // empty with `as_it_is`
  bool as_it_is = false;
  std::string forms;
  bool unreadable = false;
  bool damaged = false;
};

class ReadableTextTest : public ::testing::Test {
 protected:
  Decoded Decode(const std::string& bytes) {
    dir.Write("file", bytes);
    const int in = OpenReadDescriptor(ShortText(dir.Path("file")));
    EXPECT_GE(in, 0);
    ReadableText text = DecodeText(in, std::string_view(bytes).substr(0, kMessageSniffBytes));
    CloseDescriptor(in);
    Decoded decoded{"", text.fd < 0, "", text.unreadable, text.damaged};
    if (text.fd >= 0) {
      char block[4096];
      for (long got; (got = ReadSome(text.fd, block, sizeof block)) > 0;) {
        decoded.text.append(block, static_cast<std::size_t>(got));
      }
      CloseDescriptor(text.fd);
    }
    // What mail parsed while it is read holds is known at its end.
    text.Settle();
    decoded.forms = text.forms;
    return decoded;
  }

  testing::TempDirectory dir;
};

TEST_F(ReadableTextTest, FormsAreToldByTheirFirstBytes) {
  struct Case {
    std::string start;
    TextForm form;
    std::string_view name;
  };
  const Case cases[] = {
      {kPart, TextForm::kPlain, ""},
      {"\x1F\x8B\x08", TextForm::kGzip, "gzip"},
      {"\xFF\xFE=\0", TextForm::kUtf16LittleEndian, "UTF-16"},
      {"\xFE\xFF\0=", TextForm::kUtf16BigEndian, "UTF-16"},
      {std::string("\xFF\xFE\0\0", 4), TextForm::kUtf32LittleEndian, "UTF-32"},
      {std::string("\0\0\xFE\xFF", 4), TextForm::kUtf32BigEndian, "UTF-32"},
      {"BZh91AY&SY", TextForm::kUnreadable, "bzip2"},
      {"BZhello", TextForm::kPlain, ""},
      {std::string("\xFD" "7zXZ\0", 6), TextForm::kUnreadable, "xz"},
      {"PK\x03\x04\x14", TextForm::kUnreadable, "ZIP"},
      {"%PDF-1.7", TextForm::kUnreadable, "PDF"},
      {"\r\n  <!DOCTYPE HTML>", TextForm::kHtml, "HTML"},
      {"<html><body>", TextForm::kHtml, "HTML"},
      {"<p>a paragraph</p>", TextForm::kPlain, ""},
      {"From: a@b\r\nSubject: x\r\n\r\n", TextForm::kMessage, ""},
      {"From a@b Mon Jan  1 10:00:00 2024\n", TextForm::kMailbox, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const SniffedForm form = SniffTextForm(c.start);
    EXPECT_EQ(form.form, c.form);
    EXPECT_EQ(form.name, c.name);
  }
}

TEST_F(ReadableTextTest, EveryFormIsReadAsItsText) {
  const std::string page = "<!DOCTYPE html><html><body><p>" "=== TOP" "</p></body></html>";
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
    std::string forms;
  };
  const Case cases[] = {
      {"gzip", Gzipped(kPart), kPart, "gzip"},
      {"gzip of two members, as files joined", Gzipped(kPart) + Gzipped(kPart, 1), kPart + kPart, "gzip"},
      {"UTF-16, little-endian", Utf16(kPart, false), kPart, "UTF-16"},
      {"UTF-16, big-endian", Utf16(kPart, true), kPart, "UTF-16"},
      {"UTF-32", Utf32LittleEndian(kPart), kPart, "UTF-32"},
      {"UTF-16 in gzip", Gzipped(Utf16(kPart, false)), kPart, "gzip, UTF-16"},
      {"an odd byte at the end", Utf16("ab", false) + "c", "ab?", "UTF-16"},
      {"an HTML page", page, "=== TOP\n", "HTML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded decoded = Decode(c.bytes);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.forms, c.forms);
    EXPECT_FALSE(decoded.damaged);
  }
}

TEST_F(ReadableTextTest, WhatCannotBeReadIsNamed) {
  const std::string gzip = Gzipped(kPart + kPart);
  const Decoded cut = Decode(gzip.substr(0, gzip.size() - 12));
  EXPECT_TRUE(cut.damaged);
  EXPECT_EQ(cut.forms, "gzip");
  EXPECT_EQ(cut.text.substr(0, 20), kPart.substr(0, 20));

  const Decoded bzip2 = Decode("BZh91AY&SY" + std::string(100, '\x7f'));
  EXPECT_TRUE(bzip2.as_it_is);
  EXPECT_TRUE(bzip2.unreadable);
  EXPECT_EQ(bzip2.forms, "bzip2");

  const Decoded plain = Decode(kPart);
  EXPECT_TRUE(plain.as_it_is);
  EXPECT_EQ(plain.forms, "");
}

std::string HtmlAsText(const std::string& html) {
  std::string text;
  HtmlText reader(
      [&text](std::string_view piece) {
        text += piece;
        return true;
      },
      "utf-8");
  // In two pieces, split inside a tag and inside an entity.
  EXPECT_TRUE(reader.Feed(std::string_view(html).substr(0, html.size() / 2)));
  EXPECT_TRUE(reader.Feed(std::string_view(html).substr(html.size() / 2)));
  EXPECT_TRUE(reader.Finish());
  return text;
}

TEST_F(ReadableTextTest, HtmlIsReadAsABrowserShowsIt) {
  struct Case {
    const char* what;
    std::string html;
    std::string text;
  };
  const Case cases[] = {
      {"<br> ends a line, entities decoded", "a&amp;b<br>\nc&#61;&lt;d&gt;<br />e&nbsp;f", "a&b\nc=<d>\ne f\n"},
      {"blocks end lines, empty ones none", "<div>one</div><div>two</div><div></div><p>three</p>", "one\ntwo\nthree\n"},
      {"an empty line kept by <br>", "<div>a</div><div><br></div><div>b</div>", "a\n\nb\n"},
      {"white space runs are one blank", "  x \n\t y  <span>z</span>\n", "x y z\n"},
      {"<pre> keeps its lines and blanks", "<pre>a  b\r\nc\n\nd</pre>after", "a  b\nc\n\nd\nafter\n"},
      {"head, script and style unseen",
       "<html><head><title>T</title><style>p{}</style></head><body><script>x=1</script>seen</body></html>",
       "seen\n"},
      {"a table's rows", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "ab\nc\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlAsText(c.html), c.text) << c.what;
}

TEST_F(ReadableTextTest, AMessagesHtmlIsReadOnlyWhenItHasNoOtherText) {
  const std::string head = "From: a@b\r\nSubject: part\r\nMIME-Version: 1.0\r\n";
  const std::string html_only = head + "Content-Type: text/html; charset=utf-8\r\n\r\n<p>=== TOP</p><p>a&amp;b</p>\r\n";
  const std::string alternative = head +
                                  "Content-Type: multipart/alternative; boundary=\"b\"\r\n\r\n"
                                  "--b\r\nContent-Type: text/plain\r\n\r\nplain\r\n"
                                  "--b\r\nContent-Type: text/html\r\n\r\n<p>html</p>\r\n--b--\r\n";
  const Decoded only = Decode(html_only);
  EXPECT_EQ(only.text, "=== TOP\na&b\n\n");
  EXPECT_EQ(only.forms, "HTML");
  const Decoded both = Decode(alternative);
  EXPECT_EQ(both.text, "plain\n");
  EXPECT_EQ(both.forms, "");
}

// Mail that asks for no decoding is read as it lies, its headers and the
// ">From " of a mailbox's escaping with it; once one message asks for
// decoding, every message is parsed, the plain ones giving their bodies as
// they stand. A plain mailbox inside gzip is its gunzipped bytes.
TEST_F(ReadableTextTest, MailThatAsksForNoDecodingIsReadAsItLies) {
  const std::string from = "From a@b Thu Jan  1 00:00:00 2026\n";
  const std::string plain = from + "From: a@b\nContent-Type: text/plain; charset=us-ascii\n\n>From me:\n" + kPart;
  const std::string bare = from + "Subject: two\n\n" + kPart;
  const std::string quoted = from + "From: a@b\nContent-Transfer-Encoding: quoted-printable\n\n=3D=3D=3D TOP\n";
  const std::string attached = from + "From: a@b\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
                               "Content-Transfer-Encoding: base64\n\nPT09IFRPUAo=\n--b--\n";
  struct Case {
    const char* what;
    std::string bytes;
    bool as_it_lies;
    std::string text;  // when parsed
    std::string forms;
  };
  const Case cases[] = {
      {"a mailbox of plain messages", plain + bare, true, "", ""},
      {"a plain message", plain.substr(from.size()), true, "", ""},
      {"plain and encoded messages", plain + quoted + bare + attached, false,
       ">From me:\n" + kPart + "=== TOP\n" + kPart + "=== TOP\n\n", ""},
      {"a plain mailbox in gzip", Gzipped(plain + bare), false, plain + bare, "gzip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded decoded = Decode(c.bytes);
    EXPECT_EQ(decoded.as_it_is, c.as_it_lies);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.forms, c.forms);
  }
}

// A Content-Type that the parser reads as flowed sends the message to it,
// whatever the field seems to say at a first look: a NUL ends the value
// for the parser, and a parameter may lie beyond the part of a long value
// that is looked at.
TEST_F(ReadableTextTest, FlowedTextIsParsedHoweverItsFieldIsWritten) {
  const std::string body = "\n\n=== Dovetrax(tm) ver 7.0 \nCRC: 0x1\n";
  const std::string flowed = "Content-Type: text/plain; format=flowed";
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"NULs after the type", flowed + std::string(3, '\0') + body},
      {"a long parameter first", "Content-Type: text/plain; x=" + std::string(5000, 'a') + "; format=flowed" + body},
  };
  for (const Case& c : cases) {
    const Decoded decoded = Decode(c.bytes);
    EXPECT_FALSE(decoded.as_it_is) << c.what;
    EXPECT_EQ(decoded.text, "=== Dovetrax(tm) ver 7.0 CRC: 0x1\n\n") << c.what;
  }
}

// A mailbox is parsed while its text is read: a reader that stops early
// and closes its end lets the parsing end too, and one that reads on gets
// every message's text in order.
TEST_F(ReadableTextTest, AMailboxIsParsedAsItsTextIsRead) {
  std::string box;
  std::string texts;
  for (int i = 0; i < 2000; ++i) {
    const std::string line = "message " + std::to_string(i) + " " + std::string(60, 'x');
    box += "From a@b Thu Jan  1 00:00:00 2026\nFrom: a@b\nSubject: " + std::to_string(i) +
           "\nContent-Transfer-Encoding: quoted-printable\n\n" + line + "\n";
    texts += line + "\n";
  }
  // The last body keeps the line end that a "From " line takes from the others.
  texts += "\n";
  dir.Write("box", box);
  for (const bool read_all : {false, true}) {
    const int in = OpenReadDescriptor(ShortText(dir.Path("box")));
    ReadableText text = DecodeText(in, std::string_view(box).substr(0, kMessageSniffBytes));
    CloseDescriptor(in);
    ASSERT_GE(text.fd, 0);
    std::string got;
    char block[4096];
    for (long n; (n = ReadSome(text.fd, block, sizeof block)) > 0 && (read_all || got.size() < 8192);) {
      got.append(block, static_cast<std::size_t>(n));
    }
    CloseDescriptor(text.fd);
    text.Settle();
    if (read_all) {
      EXPECT_EQ(got, texts);
    } else {
      EXPECT_EQ(got.substr(0, 100), texts.substr(0, 100));
    }
  }
}

}  // namespace
}  // namespace dovetrax

// Messages beyond the mail reader's limits: what lies beyond is passed
// over and counted, what keeps within is copied byte for byte, and the
// reader's memory stays under 64 MiB whatever the message.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "mail/message_limits.h"
#include "mail/readable_text.h"
#include "platform/files/descriptor_io.h"
#include "platform/files/scratch_file.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

const std::string kPart = "=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: 958 Bytes.\r\nbody\r\n";

std::string Repeated(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

class MessageLimitsTest : public ::testing::Test {
 protected:
  std::string Copied(const std::string& bytes, bool mailbox, PassedOver& passed) {
    dir.Write("in", bytes);
    const int in = OpenReadDescriptor(ShortText(dir.Path("in")));
    const int out = CreateScratchFile();
    EXPECT_TRUE(CopyWithinLimits(in, mailbox, out, passed));
    CloseDescriptor(in);
    EXPECT_TRUE(RewindDescriptor(out));
    std::string copy;
    char block[65536];
    for (long got; (got = ReadSome(out, block, sizeof block)) > 0;) copy.append(block, static_cast<std::size_t>(got));
    CloseDescriptor(out);
    return copy;
  }

  testing::TempDirectory dir;
};

TEST_F(MessageLimitsTest, MessagesWithinTheLimitsAreCopiedByteForByte) {
  const std::string multipart =
      "From: a@b\r\nContent-Type: multipart/mixed;\r\n\tboundary=\"outer\"\r\n\r\npreamble\r\n"
      "--outer\r\nContent-Type: multipart/alternative; boundary=inner\r\n\r\n"
      "--inner\r\nContent-Type: text/plain\r\n\r\n" + kPart + "--inner--\r\n"
      "--outer\r\nContent-Type: message/rfc822\r\n\r\nFrom: c@d\r\nSubject: fwd\r\n\r\n" + kPart +
      "--outer--\r\nepilogue\r\n";
  const std::string mailbox = "From a@b Mon Jan  1 10:00:00 2024\nFrom: a@b\nX-Long: " + std::string(60000, 'x') +
                              "\n\n" + kPart + "\nFrom c@d Mon Jan  1 10:00:00 2024\nFrom: c@d\n\nbody\n";
  for (const auto& [bytes, is_mailbox] : {std::pair{multipart, false}, std::pair{mailbox, true}}) {
    PassedOver passed;
    EXPECT_EQ(Copied(bytes, is_mailbox, passed), bytes);
    EXPECT_FALSE(passed.any());
  }
  PassedOver passed;
  EXPECT_EQ(Copied("\xEF\xBB\xBF" + multipart, false, passed), multipart) << "the byte order mark goes";
}

// Passing the headers, the copy tells which messages ask for decoding:
// only the fields of a header block do, not their look-alikes in a body,
// and a header block that a parser may read otherwise (no blank line
// after it, a Ctrl-Z in it) sends its message to the parser.
TEST_F(MessageLimitsTest, MessagesThatAskForDecodingAreCounted) {
  const std::string from = "From a@b Mon Jan  1 10:00:00 2024\n";
  const std::string plain = from + "From: a@b\nContent-Type: text/plain; charset=us-ascii\n"
                            "Content-Transfer-Encoding: 7bit\n\n" + kPart + "Content-Type: text/html\n";
  const std::string headerless = from + kPart;
  const std::string quoted = from + "From: a@b\nContent-Transfer-Encoding: quoted-printable\n\n" + kPart;
  const std::string flowed = from + "From: a@b\nContent-Type: text/plain;\n format=flowed\n\n" + kPart;
  const std::string attached = from + "From: a@b\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
                               "Content-Transfer-Encoding: base64\n\nPT09\n--b--\n";
  // The "From " line that follows a long body begins a few bytes before the
  // reader's first 256 KiB end, or the body is one line longer than them.
  std::string straddling = from + "From: a@b\n\n";
  straddling += Repeated(std::string(99, 'x') + "\n", (256 * 1024 - straddling.size()) / 100);
  straddling += std::string(256 * 1024 - 3 - straddling.size(), 'y') + "\n";
  const std::string long_line = from + "From: a@b\n\n" + std::string(600 * 1024, 'z') + "\n";
  struct Case {
    const char* what;
    std::string bytes;
    bool mailbox;
    MessageCount count;
  };
  const Case cases[] = {
      {"plain messages", plain + plain, true, {2, 0}},
      {"a header block that ends in no blank line", plain + headerless + plain, true, {3, 1}},
      {"a \"From \" line across a block's end", straddling + quoted + plain, true, {3, 1}},
      {"a body line longer than a block", long_line + quoted + long_line + plain, true, {4, 1}},
      {"one of each", plain + quoted + flowed + attached + plain, true, {5, 3}},
      {"a Ctrl-Z in a header, which would end the text read as it lies",
       plain + from + "From: a@b\nX-Folded: a\n b\x1A\n\n" + kPart + plain, true, {3, 1}},
      {"one plain message", plain.substr(from.size()), false, {1, 0}},
      {"one quoted-printable message", quoted.substr(from.size()), false, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("in", c.bytes);
    const int in = OpenReadDescriptor(ShortText(dir.Path("in")));
    PassedOver passed;
    MessageCount count;
    EXPECT_TRUE(CopyWithinLimits(in, c.mailbox, -1, passed, &count));
    CloseDescriptor(in);
    EXPECT_FALSE(passed.any());
    EXPECT_EQ(count.messages, c.count.messages);
    EXPECT_EQ(count.to_decode, c.count.to_decode);
  }
}

TEST_F(MessageLimitsTest, WhatLiesBeyondIsPassedOver) {
  const std::string head = "From: a@b\r\nSubject: big\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    bool mailbox;
    PassedOver passed;
    std::size_t most_bytes;  // the copy is at most this long
    bool part_kept;          // the part after the excess is still there
  };
  const std::string folded = head + "X-Folded: a\r\n" + Repeated(" folded line of a header\r\n", 20000) + "\r\n" + kPart;
  const std::string long_line = head + "X-Long: " + std::string(300000, 'y') + "\r\n\r\n" + kPart;
  const std::string fields = head + Repeated("X-Field: value\r\n", 1500) + "\r\n" + kPart;
  const std::string parts = head + "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\n" + kPart +
                            Repeated("--b\r\n\r\nx\r\n", 5000) + "--b--\r\n";
  std::string nested = head;
  for (int level = 0; level < 70; ++level) {
    nested += "Content-Type: multipart/mixed; boundary=b" + std::to_string(level) + "\r\n\r\n--b" +
              std::to_string(level) + "\r\n";
  }
  nested += "\r\n" + kPart;
  const std::string next_message = "From c@d Mon Jan  1 10:00:00 2024\nFrom: c@d\n\n" + kPart;
  const Case cases[] = {
      {"a folded header of 520 KB", folded, false, {1, 0, 0}, 80000, true},
      {"a header line of 300 KB", long_line, false, {1, 0, 0}, 80000, true},
      {"1,500 fields and two more", fields, false, {0, 502, 0}, 20000, true},
      {"5,000 parts", parts, false, {0, 0, 1}, 50000, true},
      {"70 multiparts inside each other", nested, false, {0, 0, 1}, 5000, false},
      {"the next message of a mailbox is read again",
       "From a@b Mon Jan  1 10:00:00 2024\n" + parts + next_message, true, {0, 0, 1}, 50000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PassedOver passed;
    const std::string copy = Copied(c.bytes, c.mailbox, passed);
    EXPECT_EQ(passed.fields_cut, c.passed.fields_cut);
    EXPECT_EQ(passed.fields_left, c.passed.fields_left);
    EXPECT_EQ(passed.messages_cut, c.passed.messages_cut);
    EXPECT_LE(copy.size(), c.most_bytes);
    EXPECT_EQ(copy.find(kPart) != std::string::npos, c.part_kept);
    if (c.mailbox) {
      EXPECT_NE(copy.find(next_message), std::string::npos);
    }
  }
}

// The largest resident size of a child that reads the file as a part file
// is read (its text decoded), in KiB; the child's exit status tells
// whether the part was in the text.
long PeakKilobytesReading(const std::string& path, int& status) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = OpenReadDescriptor(ShortText(path));
    char start[8192];
    const long got = ::pread(in, start, sizeof start, 0);
    ReadableText text = DecodeText(in, std::string_view(start, got > 0 ? static_cast<std::size_t>(got) : 0));
    std::string head(1 << 16, '\0');
    const long read = text.fd >= 0 ? ReadSome(text.fd, head.data(), head.size()) : -1;
    const bool found = read > 0 && head.find("=== TOP") != std::string::npos && text.mail.passed.any();
    ::_exit(found ? 0 : 1);
  }
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}

// Written a piece at a time, so that the test holds none of it.
void WriteRepeated(const std::string& path, const std::string& head, const std::string& piece, std::size_t times,
                   const std::string& tail) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(head.data(), 1, head.size(), file);
  for (std::size_t i = 0; i < times; ++i) std::fwrite(piece.data(), 1, piece.size(), file);
  std::fwrite(tail.data(), 1, tail.size(), file);
  std::fclose(file);
}

TEST_F(MessageLimitsTest, MemoryStaysUnder64MiBWhateverTheMessage) {
  constexpr long kMostKilobytes = 64 * 1024;
  const std::string head = "From: a@b\r\nSubject: big\r\nMIME-Version: 1.0\r\n";
  // 78 MB of one folded header, then a part.
  WriteRepeated(dir.Path("folded"), head + "X-Folded: start\r\n", " " + std::string(76, 'f') + "\r\n", 1'000'000,
                "\r\n" + kPart);
  // A part, then 1,000,000 tiny MIME parts.
  WriteRepeated(dir.Path("parts"), head + "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\n" + kPart,
                "--b\r\n\r\nx\r\n", 1'000'000, "--b--\r\n");
  for (const char* name : {"folded", "parts"}) {
    SCOPED_TRACE(name);
    int status = 0;
    const long peak = PeakKilobytesReading(dir.Path(name), status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the part read, the excess noted";
    EXPECT_LT(peak, kMostKilobytes) << peak << " KiB";
  }
}

}  // namespace
}  // namespace dovetrax

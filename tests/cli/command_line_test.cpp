// The command line's grammar: what each command line asks for, and the
// reason given for each wrong one.
#include "cli/command_line.h"
#include "platform/printable_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dovetrax {
namespace {

// Puts the program name in front, since the parser expects it as the first word like argv[0]. The
// vector is taken by value, so the insertion leaves the caller's list, such as a const table
// entry, as it was.
CommandLine Parse(std::vector<const char*> words) {
  words.insert(words.begin(), "dovetrax");
  return ParseCommandLine(static_cast<int>(words.size()), words.data());
}

TEST(CommandLine, SplitTakesItsDefaultsAndOptions) {
  CommandLine line = Parse({"split", "demo.zip"});
  ASSERT_EQ(line.action, CommandLine::Action::kSplit);
  // The file name keeps its case, unlike the addressee further down.
  EXPECT_EQ(line.split.file, "demo.zip");
  EXPECT_EQ(line.split.k, 60);
  EXPECT_TRUE(line.split.addressee.empty());
  EXPECT_FALSE(line.split.block);

  line = Parse({"split", "-k", "255", "--to", "  all sysops ", "--block", "DATA.BIN"});
  ASSERT_EQ(line.action, CommandLine::Action::kSplit);
  EXPECT_EQ(line.split.file, "DATA.BIN");
  EXPECT_EQ(line.split.k, 255);
  // As the dialog takes the answer: upper-cased, blanks trimmed.
  EXPECT_EQ(line.split.addressee, "ALL SYSOPS");
  EXPECT_TRUE(line.split.block);

  // This still looks at the line parsed above, which had no --parity, so 0 means that no parity
  // was asked for.
  EXPECT_EQ(line.split.parity, 0u);
  // 4 is the smallest K-bytes that parity accepts; the table of wrong lines has the refusal for 3.
  line = Parse({"split", "-k", "4", "--parity", "3", "DATA.BIN"});
  ASSERT_EQ(line.action, CommandLine::Action::kSplit);
  EXPECT_EQ(line.split.k, 4);
  EXPECT_EQ(line.split.parity, 3u);

  // A 43-character addressee of every printable character is taken.
  line = Parse({"split", "--to", "~!@#$%^&*()_+{}|:\"<>? `-=[]\\;',./0123456789", "DATA.BIN"});
  ASSERT_EQ(line.action, CommandLine::Action::kSplit) << line.text;
  // The only blank stands in the middle, between ? and `, so trimming leaves the text whole.
  EXPECT_EQ(line.split.addressee, "~!@#$%^&*()_+{}|:\"<>? `-=[]\\;',./0123456789");
  line = Parse({"split", "--force", "DATA.BIN"});
  EXPECT_TRUE(line.split.force);

  // After "--" a word is no longer read as an option, so a file name may begin with a dash.
  // --kbytes is the long form of -k.
  line = Parse({"split", "--kbytes", "1", "--", "-rf"});
  ASSERT_EQ(line.action, CommandLine::Action::kSplit);
  EXPECT_EQ(line.split.file, "-rf");
  EXPECT_EQ(line.split.k, 1);
}

TEST(CommandLine, RecoverTakesANameOrFiles) {
  CommandLine line = Parse({"recover", "DEMO"});
  ASSERT_EQ(line.action, CommandLine::Action::kRecover);
  // A bare name is enough, and unpacking is on unless --no-unpack is given.
  EXPECT_EQ(line.recover.names, std::vector<ShortText>{"DEMO"});
  EXPECT_TRUE(line.recover.unpack);

  line = Parse({"recover", "--no-unpack", "b.txt", "a.msg", "--", "--c"});
  ASSERT_EQ(line.action, CommandLine::Action::kRecover);
  // The names keep their order from the command line, on both sides of "--". The separator itself
  // is dropped, while "--c" after it counts as a name.
  EXPECT_EQ(line.recover.names, (std::vector<ShortText>{"b.txt", "a.msg", "--c"}));
  EXPECT_FALSE(line.recover.unpack);
  EXPECT_TRUE(line.recover.into.empty());

  line = Parse({"recover", "-C", "out", "-", "Maildir"});
  ASSERT_EQ(line.action, CommandLine::Action::kRecover);
  // A single dash is a name and not an option; it stands for standard input, which may be given
  // only once.
  EXPECT_EQ(line.recover.names, (std::vector<ShortText>{"-", "Maildir"}));
  EXPECT_EQ(line.recover.into, "out");
  // -C above and --into here are the short and long form of the same option, and both split and
  // recover take it.
  line = Parse({"split", "--into", "parts", "DATA.BIN"});
  ASSERT_EQ(line.action, CommandLine::Action::kSplit);
  EXPECT_EQ(line.split.into, "parts");
}

// For send, "--" divides the words: those before it are addresses and those after it are files. An
// option such as --from may stand among the addresses without ending them, and "-x" after the
// separator is a file.
TEST(CommandLine, SendAndSplitMailTakeAddressesAndTheirOptions) {
  CommandLine line = Parse({"send", "a@example.org", "b", "--from", "me@example.org", "--", "DATA.!3", "-x"});
  ASSERT_EQ(line.action, CommandLine::Action::kSend) << line.text;
  // An address needs no @ sign: the plain "b" is accepted.
  EXPECT_EQ(line.send.addresses, (std::vector<std::string>{"a@example.org", "b"}));
  EXPECT_EQ(line.send.files, (std::vector<ShortText>{"DATA.!3", "-x"}));
  EXPECT_EQ(line.send.mail_options.from, "me@example.org");
  EXPECT_TRUE(line.send.mail_options.sendmail.empty());

  // Options may follow FILE. Each --mail adds one address, in the order given, rather than
  // replacing the one before.
  line = Parse({"split", "DATA.BIN", "--mail", "a@example.org", "--mail", "b@example.org", "--sendmail", "/bin/m"});
  ASSERT_EQ(line.action, CommandLine::Action::kSplit) << line.text;
  EXPECT_EQ(line.split.mail, (std::vector<std::string>{"a@example.org", "b@example.org"}));
  EXPECT_EQ(line.split.mail_options.sendmail, "/bin/m");
}

// Both folders stay empty when not given; an empty folder typed by the user is refused as an
// error, so empty can only mean that the option is absent.
TEST(CommandLine, CollectAndSetsTakeTheSpoolAndTheFolder) {
  CommandLine line = Parse({"collect"});
  ASSERT_EQ(line.action, CommandLine::Action::kCollect) << line.text;
  EXPECT_TRUE(line.collect.spool.empty());
  EXPECT_TRUE(line.collect.into.empty());
  line = Parse({"collect", "--spool", "s", "-C", "out", "-v"});
  ASSERT_EQ(line.action, CommandLine::Action::kCollect) << line.text;
  EXPECT_EQ(line.collect.spool, "s");
  EXPECT_EQ(line.collect.into, "out");
  // The verbosity belongs to the line as a whole and not to one command's options, though the flag
  // is typed after the command.
  EXPECT_EQ(line.verbosity, Verbosity::kVerbose);
  line = Parse({"sets", "--expire", "30"});
  ASSERT_EQ(line.action, CommandLine::Action::kSets) << line.text;
  // --expire fills two fields: a flag that it was given and the number of days.
  EXPECT_TRUE(line.sets.expire);
  EXPECT_EQ(line.sets.expire_days, 30u);
  line = Parse({"split", "-q", "A"});
  EXPECT_EQ(line.verbosity, Verbosity::kQuiet);
}

// The help texts are searched for their usage line and a few words, so other wording can change
// freely. The version answer is compared whole, including its line end.
TEST(CommandLine, HelpAndVersionAnswer) {
  CommandLine line = Parse({"--help"});
  EXPECT_EQ(line.action, CommandLine::Action::kHelp);
  EXPECT_NE(line.text.find("split"), std::string::npos);
  EXPECT_NE(line.text.find("recover"), std::string::npos);
  EXPECT_NE(line.text.find("Usage: dovetrax [OPTIONS] SUBCOMMAND\n"), std::string::npos) << line.text;
  line = Parse({"split", "--help"});
  EXPECT_EQ(line.action, CommandLine::Action::kHelp);
  EXPECT_NE(line.text.find("--block"), std::string::npos);
  EXPECT_NE(line.text.find("Usage: dovetrax split [OPTIONS] FILE\n"), std::string::npos) << line.text;
  line = Parse({"recover", "--help"});
  EXPECT_EQ(line.action, CommandLine::Action::kHelp);
  EXPECT_NE(line.text.find("Usage: dovetrax recover [OPTIONS] NAME_OR_FILES...\n"), std::string::npos)
      << line.text;
  line = Parse({"--version"});
  EXPECT_EQ(line.action, CommandLine::Action::kVersion);
  EXPECT_EQ(line.text, "dovetrax 7.0\n");
}

// The reason is matched only against the beginning of the parser's text, so an entry may leave out
// the tail.
struct WrongLine {
  std::vector<const char*> words;
  const char* reason;
};

TEST(CommandLine, EachWrongLineGivesItsReason) {
  // One character over the limit of 255. The table keeps only a pointer to this string, so it must
  // outlive the loop below.
  const std::string long_name(256, 'A');
  // Limits are tried just outside their range, such as 0 and 256 for -k, or 0 and 65 for parity.
  // The word after -k is taken as its value even with a dash, so "-3" is reported as a bad number
  // and not as an unknown option. Mail addresses appear quoted and escaped in the reason, while a
  // refused addressee appears with its raw characters.
  const WrongLine cases[] = {
      {{"frobnicate"}, "unknown command: frobnicate"},
      {{"-k", "4"}, "unknown option: -k"},
      {{"split"}, "split needs a FILE"},
      {{"recover"}, "recover needs a NAME or the FILEs that hold the parts"},
      {{"recover", "--no-unpack"}, "recover needs a NAME or the FILEs that hold the parts"},
      {{"split", "A", "B"}, "unexpected argument: B"},
      {{"split", "A", "-k", "0"}, "K-bytes must be a whole number from 1 to 255: 0"},
      {{"split", "A", "-k", "256"}, "K-bytes must be a whole number from 1 to 255: 256"},
      {{"split", "A", "-k", "-3"}, "K-bytes must be a whole number from 1 to 255: -3"},
      {{"split", "A", "-k", "4k"}, "K-bytes must be a whole number from 1 to 255: 4k"},
      {{"split", "A", "--block"}, "--block requires --to"},
      {{"split", "A", "-k", "3", "--parity", "2"}, "parity needs K-bytes of 4 or more, for a parity part and its manifest: -k 3"},
      {{"split", "A", "--parity", "0"}, "parity must be a whole number from 1 to 64: 0"},
      {{"split", "A", "--parity", "65"}, "parity must be a whole number from 1 to 64: 65"},
      {{"split", "A", "--parity", "x"}, "parity must be a whole number from 1 to 64: x"},
      {{"split", "A", "--to", "   "}, "--to needs an addressee"},
      {{"split", "A", "--to", "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDEFGHIJKLMNOPQR"},
       "the addressee is longer than 43 characters: ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDEFGHIJKLMNOPQR"},
      {{"split", long_name.c_str()}, "name longer than 255 characters: "},
      {{"split", "A", "--into", ""}, "--into needs a folder"},
      {{"recover", "-C", "", "A"}, "--into needs a folder"},
      {{"recover", "-", "A", "-"}, "standard input (-) can be read only once"},
      {{"send", "--", "A"}, "send needs an ADDRESS, then -- and the part FILEs"},
      {{"send", "a@b"}, "send needs -- and the part FILEs after the addresses"},
      {{"send", "a@b", "--"}, "send needs -- and the part FILEs after the addresses"},
      {{"send", "a@b\nBcc: c@d", "--", "A"}, "an address holds a line end: \"a@b\\nBcc: c@d\""},
      {{"split", "A", "--mail", "a b"}, "an address holds a blank: \"a b\""},
      {{"split", "A", "--mail", "-t"}, "an address begins with '-': \"-t\""},
      {{"split", "A", "--mail", "a@b", "--from", "x\ty"}, "--from: an address holds a blank: \"x\\ty\""},
      {{"split", "A", "--from", "x@y"}, "--from and --sendmail need --mail"},
      {{"collect", "x"}, "unexpected argument: x"},
      {{"collect", "--spool", ""}, "--spool needs a folder"},
      {{"sets", "--expire", "x"}, "--expire needs a whole number of days: x"},
      {{"recover", "-q", "-v", "A"}, "--quiet excludes --verbose"},
      {{"split", "A", "--to", "ALL\r\nTo: evil@example.com"},
       "the addressee may hold printable ASCII characters only: ALL\r\nTo: evil@example.com"},
      {{"split", "A", "--to", "ALL\x1b[2J"}, "the addressee may hold printable ASCII characters only: "},
      {{"split", "A", "--to", "ALL\x7f"}, "the addressee may hold printable ASCII characters only: "},
      {{"split", "A", "--to", "\x01ALL"}, "the addressee may hold printable ASCII characters only: "},
      {{"split", "A", "--to", "J\xc3\xbcRGEN"}, "the addressee may hold printable ASCII characters only: "},
  };
  for (const WrongLine& c : cases) {
    const CommandLine line = Parse(c.words);
    // The expected reason is printed on failure because all the cases share this one loop, and the
    // action alone would not tell which line went wrong.
    EXPECT_EQ(line.action, CommandLine::Action::kUsageError) << c.reason;
    // A prefix is enough where the tail is long or unprintable: the case with the 256-character
    // name lists the reason only up to the colon.
    EXPECT_TRUE(line.text.starts_with(c.reason)) << "wanted \"" << c.reason << "\", got \"" << line.text << "\"";
    // The reason is one line once printed (line_report.h escapes it).
    EXPECT_EQ(PrintableText(line.text).find('\n'), std::string::npos) << line.text;
  }
}

}  // namespace
}  // namespace dovetrax

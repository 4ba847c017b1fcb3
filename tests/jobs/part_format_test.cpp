/*
 * Checks the part layout from both sides: the exact bytes written for a part, and the bodies found
 * again when such text is read line by line. Writing passes the header, body and trailer lines to
 * the output text of a JobState; reading hands the lines of its input text to a PartReader and
 * sorts them by the kind it returns. The fixture keeps one JobState and one temporary directory
 * for a test, so its helpers close the text they opened before they return. The tests without the
 * fixture check the line makers and the reader alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/job_state.h"
#include "jobs/job_text_files.h"
#include "parts/part_lines.h"
#include "parts/part_name.h"
#include "parts/part_reader.h"
#include "support/temp_directory.h"
#include "text/text_utils.h"

namespace dovetrax {
namespace {

using testing::TempDirectory;

const std::string kHeader958 = "=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: 958 Bytes.";
const std::string kTrailer2of3 = "=== Dovetrax(tm) ver 7.0 CRC: 0xD2C Part: 2 of 3 Prg: DEMO.ZIP";

// What one part needs besides its body.
struct PartInfo {
  std::string addressee;  // empty: no envelope
  std::string main_name;
  std::uint32_t part;
  std::uint32_t total;
  // Size and checksum are plain text that goes into the lines as given. Nothing ties them to the
  // body, so 958 and D2C can stand beside any lines.
  std::string size_text;
  std::string checksum_text;
};

// The parts a reader found in one file, and whether the file ended inside
// a part.
struct ReadParts {
  std::vector<std::vector<std::string>> bodies;
  bool ended_inside = false;
};

class PartFormatTest : public ::testing::Test {
 protected:
  ShortText Name(const std::string& name) const { return ShortText(dir.Path(name)); }

  // Appends one part in the layout through the job output text file.
  bool WritePart(const std::string& file, const PartInfo& info, const std::vector<std::string>& body) {
    // Opening appends to a file that is already there, so repeated calls with one name build a
    // block file part by part.
    if (!OpenOutputText(state, Name(file))) return false;
    TextWriter& out = state.output;
    if (!info.addressee.empty()) {
      out.WriteLine(info.addressee);
      out.WriteLine(SubjectLine(info.main_name, info.part, info.total));
      out.WriteLine("");
    }
    out.WriteLine(HeaderLine(info.size_text));
    for (const std::string& line : body) out.WriteLine(line);
    out.WriteLine(TrailerLine(info.checksum_text, info.part, info.total, info.main_name));
    if (!info.addressee.empty()) {
      out.WriteLine("");
      out.WriteLine("/EX");
    }
    return out.Close();
  }

  // Collects the bodies by following the kind the reader gives for each line: a header opens a new
  // entry, body lines go into the last one, and a trailer adds nothing.
  ReadParts Read(const std::string& file) {
    ReadParts result;
    // An ASSERT_ macro returns without a value, which a function returning ReadParts cannot do, so
    // a failed open is recorded with EXPECT_ and the helper goes on.
    EXPECT_TRUE(OpenInputText(state, Name(file)));
    PartReader reader;
    reader.StartFile();
    ShortText line;
    while (!state.input.AtEnd()) {
      state.input.ReadLine(line);
      const PartReader::LineKind kind = reader.Take(line);
      // Asked before the switch because one line can drop a part and begin the next. With a
      // tab-indented part cut short by a plain header, the old body must go before the new entry
      // is added; popping afterwards would remove the new one.
      if (reader.dropped_part()) result.bodies.pop_back();
      switch (kind) {
        case PartReader::LineKind::kHeader:
          result.bodies.emplace_back();
          break;
        case PartReader::LineKind::kBody:
          // The text is taken from the line after Take has had it, when the part's indent or quote
          // marks are already off. back() needs the entry that an earlier header pushed.
          result.bodies.back().push_back(line.str());
          break;
        case PartReader::LineKind::kTrailer:
        case PartReader::LineKind::kIgnored:
          break;
      }
    }
    result.ended_inside = reader.inside_part();
    state.input.Close();
    return result;
  }

  TempDirectory dir;
  // Declared after dir and therefore destroyed before it, so the job state is gone when the
  // directory goes.
  JobState state;
};

TEST(PartLinesTest, LinesAndNamesFollowTheLayout) {
  EXPECT_EQ(HeaderLine("958").str(), kHeader958);
  // The checksum is passed without its prefix; the line maker adds it, so D2C becomes 0xD2C.
  EXPECT_EQ(TrailerLine("D2C", 2, 3, "DEMO.ZIP").str(), kTrailer2of3);
  EXPECT_EQ(SubjectLine("DEMO.ZIP", 2, 3), "DEMO.ZIP 2 of 3");
  EXPECT_EQ(HeaderLine("0"), "=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: 0 Bytes.");
  // Part and total go up to 65535 here and are written without padding.
  EXPECT_EQ(TrailerLine("0", 65535, 65535, "A"), "=== Dovetrax(tm) ver 7.0 CRC: 0x0 Part: 65535 of 65535 Prg: A");
  // The number follows ".!" without padding and without a limit of three characters for the
  // extension: 1, 10 and 123456 are all written in full.
  EXPECT_EQ(PartFileName("DEMO", 1), "DEMO.!1");
  EXPECT_EQ(PartFileName("DEMO", 10), "DEMO.!10");
  EXPECT_EQ(PartFileName("DEMO", 123456), "DEMO.!123456");
  EXPECT_EQ(PartFileName("dir/x", 2), "dir/x.!2");
}

// Words are counted from 1, which puts the checksum at word 6, the part number at 8, the total at
// 10 and the name at 12. A changed blank or an added word in the trailer would shift them.
TEST(PartLinesTest, TrailerWordsStandWhereAReaderLooksForThem) {
  const ShortText trailer = TrailerLine("D2C", 2, 3, "DEMO.ZIP");
  const char* words[] = {"===", "Dovetrax(tm)", "ver", "7.0", "CRC:", "0xD2C",
                         "Part:", "2", "of", "3", "Prg:", "DEMO.ZIP"};
  // Adding 1 gives the word's number and also turns the std::uint8_t into an int, so a failure
  // prints a number and not a character.
  for (std::uint8_t i = 0; i < 12; ++i) EXPECT_EQ(ExtractWords(trailer, i + 1, 1), words[i]) << i + 1;
  // The trailer has twelve words; asking for one past the end gives an empty string.
  EXPECT_EQ(ExtractWords(trailer, 13, 1), "");
}

TEST_F(PartFormatTest, PartsAreWrittenByteForByteInTheLayout) {
  const std::vector<std::string> body = {"QUJD", "", "REVG"};
  const std::string body_bytes = "QUJD\r\n\r\nREVG\r\n";

  ASSERT_TRUE(WritePart("DEMO.!2", {"ALL", "DEMO.ZIP", 2, 3, "958", "D2C"}, body));
  // The envelope adds the addressee, the subject and an empty line in front, and an empty line and
  // /EX behind. The next case, with an empty addressee, must lose both halves.
  EXPECT_EQ(dir.Read("DEMO.!2"), "ALL\r\nDEMO.ZIP 2 of 3\r\n\r\n" + kHeader958 + "\r\n" + body_bytes +
                                     kTrailer2of3 + "\r\n\r\n/EX\r\n");

  ASSERT_TRUE(WritePart("PLAIN.!2", {"", "DEMO.ZIP", 2, 3, "958", "D2C"}, body));
  EXPECT_EQ(dir.Read("PLAIN.!2"), kHeader958 + "\r\n" + body_bytes + kTrailer2of3 + "\r\n");

  // With no body lines the trailer follows the header directly, with no empty line between them.
  ASSERT_TRUE(WritePart("EMPTY.!1", {"", "E", 1, 1, "0", "0"}, {}));
  EXPECT_EQ(dir.Read("EMPTY.!1"), "=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: 0 Bytes.\r\n"
                                  "=== Dovetrax(tm) ver 7.0 CRC: 0x0 Part: 1 of 1 Prg: E\r\n");
}

// Block mode is one file name used for all three parts. Every call opens, appends and closes, so
// the earlier text must survive three openings.
TEST_F(PartFormatTest, BlockModeAppendsEveryPartBehindWhatTheFileHeld) {
  dir.Write("DEMO.BLK", "from an earlier job\r\n");
  const std::string parts[] = {"one", "two", "three"};
  for (std::uint32_t i = 1; i <= 3; ++i) {
    ASSERT_TRUE(WritePart("DEMO.BLK", {"ALL", "DEMO.ZIP", i, 3, "958", "D2C"}, {parts[i - 1]}));
  }
  std::string expected = "from an earlier job\r\n";
  for (std::uint32_t i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    expected += "ALL\r\nDEMO.ZIP " + n + " of 3\r\n\r\n" + kHeader958 + "\r\n" + parts[i - 1] + "\r\n" +
                "=== Dovetrax(tm) ver 7.0 CRC: 0xD2C Part: " + n + " of 3 Prg: DEMO.ZIP\r\n\r\n/EX\r\n";
  }
  EXPECT_EQ(dir.Read("DEMO.BLK"), expected);
}

TEST_F(PartFormatTest, OpenOutputTextCreatesOrAppendsAndBindsTheName) {
  ASSERT_TRUE(OpenOutputText(state, Name("NEW.!1")));
  EXPECT_EQ(state.output_name, Name("NEW.!1"));
  ASSERT_TRUE(state.output.Close());
  EXPECT_TRUE(dir.Exists("NEW.!1"));
  // Opening alone already creates the file, and closing without a write leaves it empty.
  EXPECT_EQ(dir.Read("NEW.!1"), "");

  dir.Write("OLD.VEK", "old\r\n");
  ASSERT_TRUE(OpenOutputText(state, Name("OLD.VEK")));
  state.output.WriteLine("new");
  ASSERT_TRUE(state.output.Close());
  EXPECT_EQ(dir.Read("OLD.VEK"), "old\r\nnew\r\n");

  EXPECT_FALSE(OpenOutputText(state, Name("NO-SUCH-DIR/X.!1")));
  // The name is bound even though the open failed, so it tells which file could not be opened.
  EXPECT_EQ(state.output_name, Name("NO-SUCH-DIR/X.!1"));
}

TEST_F(PartFormatTest, AppendingCutsAtACtrlZInTheLast128Bytes) {
  struct Case {
    const char* what;
    std::string old_bytes;
    std::string kept;
  };
  const std::string long_head(200, 'h');
  // The tail is counted from the end of the file. In the third case 200 + 1 + 127 bytes make 328,
  // so the last 128 start at offset 200, exactly at the mark, and the cut leaves long_head. In the
  // fourth the file has 202 bytes, the tail starts at 74 and the mark at offset 1 is kept. With
  // several marks in the tail, the first one decides.
  const Case cases[] = {
      {"mark at the end", "old\r\n\x1a", "old\r\n"},
      {"first mark of the tail", "old\r\n\x1a\x1a junk \x1a", "old\r\n"},
      {"mark just inside the tail", long_head + "\x1a" + std::string(127, 't'), long_head},
      {"mark before the tail stays", "a\x1a" + long_head, "a\x1a" + long_head},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("DEMO.BLK", c.old_bytes);
    ASSERT_TRUE(OpenOutputText(state, Name("DEMO.BLK")));
    state.output.WriteLine("new");
    ASSERT_TRUE(state.output.Close());
    EXPECT_EQ(dir.Read("DEMO.BLK"), c.kept + "new\r\n");
  }
}

TEST_F(PartFormatTest, OpenInputTextBindsTheNameAndFailsOnAMissingFile) {
  dir.Write("DEMO.!1", "x\r\n");
  EXPECT_TRUE(OpenInputText(state, Name("DEMO.!1")));
  EXPECT_EQ(state.input_name, Name("DEMO.!1"));
  state.input.Close();
  EXPECT_FALSE(OpenInputText(state, Name("DEMO.!2")));
  // As with the output, a failed open still leaves the name it tried in the state.
  EXPECT_EQ(state.input_name, Name("DEMO.!2"));
}

TEST(PartReaderTest, EachLineIsClassifiedByTheStateItMeets) {
  using Kind = PartReader::LineKind;
  struct Step {
    const char* line;
    Kind kind;
  };
  // One reader takes all the steps, so their order is part of the test: the same trailer text is
  // ignored outside a part and ends one inside. A header needs "=== TOP" in capitals, while a
  // trailer needs the twelve characters "=== DOVETRAX" in any letter case, so "=== DOVETRA" is
  // still body.
  const Step steps[] = {
      {"ALL", Kind::kIgnored},
      {"=== Dovetrax(tm) ver 7.0 CRC: 0x0 Part: 1 of 1 Prg: A", Kind::kIgnored},  // no part open
      {"=== TOP", Kind::kHeader},                                              // seven characters
      {"=== TOP KORVEL again", Kind::kBody},
      {"", Kind::kBody},
      {" === Dovetrax(tm)", Kind::kBody},
      {"=== DOVETRA", Kind::kBody},
      {"=== dOVETRAX", Kind::kTrailer},
      {"=== TO", Kind::kIgnored},
      {"=== top", Kind::kIgnored},
      {"=== TOPS", Kind::kHeader},
      {"=== DOVETRAXX anything", Kind::kTrailer},
  };
  PartReader reader;
  for (const Step& s : steps) {
    ShortText line(s.line);
    EXPECT_EQ(reader.Take(line), s.kind) << '"' << s.line << '"';
  }
  EXPECT_FALSE(reader.inside_part());
  ShortText header("=== TOP");
  reader.Take(header);
  EXPECT_TRUE(reader.inside_part());
  // Starting a file forgets a part left open, so an unfinished part cannot run on into the next
  // file.
  reader.StartFile();
  EXPECT_FALSE(reader.inside_part());
}

TEST_F(PartFormatTest, ReaderFindsThePartsOfAFile) {
  const std::string header = kHeader958 + "\r\n";
  const std::string trailer = kTrailer2of3 + "\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::vector<std::string>> bodies;
    bool ended_inside;
  };
  // The header sets what comes off the part's lines: four blanks, a tab or quote marks. Behind
  // four blanks, a line with five keeps one, giving " b"; in a part quoted once, ">> a" keeps ">
  // a". A line that lost the indent drops the whole part, so only the complete part after it
  // remains. A last line without a line end still counts as body.
  const Case cases[] = {
      {"header and trailer only", header + trailer, {{}}, false},
      {"second header inside is body", header + "=== TOP KORVEL x\r\nb\r\n" + trailer, {{"=== TOP KORVEL x", "b"}},
       false},
      {"small-letter trailer ends the part", header + "a\r\n=== dovetrax(tm) ver 7.0 CRC: 0xD2C\r\nlater\r\n",
       {{"a"}}, false},
      {"small-letter TOP starts none", "=== top KORVEL\r\na\r\n" + trailer, {}, false},
      {"header after blanks is not one", "  " + header + "a\r\n" + trailer + header + "b\r\n" + trailer, {{"b"}},
       false},
      {"indented by four blanks", "    " + header + "    a\r\n     b\r\n    " + trailer, {{"a", " b"}}, false},
      {"indented by a tab", "\t" + header + "\ta\r\n\t" + trailer, {{"a"}}, false},
      {"an indent lost before the trailer", "    " + header + "    a\r\nb\r\n    " + trailer + header + "c\r\n" +
       trailer, {{"c"}}, false},
      {"a line that lost the indent may begin a part", "\t" + header + "\ta\r\n" + header + "b\r\n" + trailer,
       {{"b"}}, false},
      {"envelope and added text ignored",
       "ALL\r\nDEMO.ZIP 2 of 3\r\n\r\n" + header + "a\r\n" + trailer + "\r\n/EX\r\n--- mailer 1.0\r\n", {{"a"}},
       false},
      {"empty lines inside are body", header + "\r\na\r\n\r\n" + trailer, {{"", "a", ""}}, false},
      {"end of file inside a part", header + "a\r\nb", {{"a", "b"}}, true},
      {"nothing but text", "hello\r\nworld\r\n", {}, false},
      {"quoted with '> '", "> " + header + "> a\r\n>\r\n> b\r\n> " + trailer, {{"a", "", "b"}}, false},
      {"quoted with '>' alone", ">" + header + ">a\r\n>" + trailer, {{"a"}}, false},
      {"quoted twice, as '>> ' and '> > '", ">> " + header + "> > a\r\n>>b\r\n>> " + trailer, {{"a", "b"}},
       false},
      {"only the part's depth comes off", "> " + header + ">> a\r\n> " + trailer, {{"> a"}}, false},
      {"quoted header behind two blanks is none", ">  " + header + "> a\r\n> " + trailer, {}, false},
      {"a byte order mark before a header", "x\r\n\xEF\xBB\xBF" + header + "a\r\n" + trailer, {{"a"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("DEMO.!1", c.bytes);
    const ReadParts read = Read("DEMO.!1");
    EXPECT_EQ(read.bodies, c.bodies);
    EXPECT_EQ(read.ended_inside, c.ended_inside);
  }
}

TEST_F(PartFormatTest, ABodyLineOf300CharactersArrivesAsItsFirst255) {
  const std::string long_line = std::string(255, 'a') + std::string(45, 'b');
  dir.Write("DEMO.!1", kHeader958 + "\r\n" + long_line + "\r\nnext\r\n" + kTrailer2of3 + "\r\n");
  const ReadParts read = Read("DEMO.!1");
  ASSERT_EQ(read.bodies.size(), 1u);
  // The 45 characters past the limit are dropped and do not come back as a line of their own: the
  // entry after the cut line is "next".
  EXPECT_EQ(read.bodies[0], (std::vector<std::string>{std::string(255, 'a'), "next"}));
}

// Body lines written by the writer come back from the reader unchanged,
// whether each part has a file of its own or a block file, saved under the
// name of the first part file, holds them all.
TEST_F(PartFormatTest, PartsWrittenAreReadBackByteForByte) {
  std::vector<std::string> lines;
  std::string original;
  for (int i = 0; i < 40; ++i) {
    lines.push_back(i % 7 == 3 ? "" : "L" + std::to_string(i) + std::string(static_cast<std::size_t>(i * 6), '+'));
    original += lines.back() + "\r\n";
  }
  const std::size_t per_part = 14;
  const std::uint32_t total = 3;
  for (std::uint32_t part = 1; part <= total; ++part) {
    const std::size_t first = (part - 1) * per_part;
    const std::vector<std::string> body(lines.begin() + static_cast<long>(first),
                                        lines.begin() + static_cast<long>(std::min(first + per_part, lines.size())));
    ASSERT_TRUE(WritePart(PartFileName("DEMO", part).str(), {"", "DEMO.ZIP", part, total, "2000", "ABC"}, body));
    ASSERT_TRUE(WritePart("DEMO.BLK", {"ALL", "DEMO.ZIP", part, total, "2000", "ABC"}, body));
  }
  dir.Write("BLOCK.!1", dir.Read("DEMO.BLK"));

  std::string rebuilt;
  for (std::uint32_t part = 1; part <= total; ++part) {
    const ReadParts read = Read(PartFileName("DEMO", part).str());
    ASSERT_EQ(read.bodies.size(), 1u) << part;
    for (const std::string& line : read.bodies[0]) rebuilt += line + "\r\n";
  }
  EXPECT_EQ(rebuilt, original);

  const ReadParts block = Read("BLOCK.!1");
  ASSERT_EQ(block.bodies.size(), 3u);
  std::string from_block;
  for (const auto& body : block.bodies) {
    for (const std::string& line : body) from_block += line + "\r\n";
  }
  // Comparing the joined text shows that no envelope line of the block file got into a body; the
  // size check after it expects 40 - 28 = 12 lines in the last part.
  EXPECT_EQ(from_block, original);
  EXPECT_EQ(block.bodies[2].size(), lines.size() - 2 * per_part);
}

}  // namespace
}  // namespace dovetrax

// A part file's lines read into what they hold, with the header and
// trailer lines that a wrapping mail client broke joined again, and the
// body lines of indented and quoted parts mended like any others.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "parts/part_file_reader.h"
#include "support/vek_text.h"

namespace dovetrax {
namespace {

using Lines = std::vector<std::string>;

// What the reader tells, one entry a call.
struct Record : PartEvents {
  // One flat list in call order, so a single comparison checks both what was told and in which
  // order.
  Lines said;
  Lines headers;  // as each part began
  std::string set_name;
  // The log says only "start", so a test that compares said alone would not notice a wrong header
  // text; headers keeps it for the test that looks.
  void PartStarts(const ShortText& header) override {
    said.push_back("start");
    headers.push_back(header.str());
  }
  bool BodyLine(std::string_view line) override {
    said.push_back("body " + std::string(line));
    return true;
  }
  void PartEnds(const ShortText& trailer) override { said.push_back("end " + trailer.str()); }
  void NoPart() override { said.push_back("no part"); }
  void Outside(const ShortText& line) override { said.push_back("outside " + line.str()); }
  // The VEK texts read in these tests begin with their first line, so the guess of 1 holds for
  // them.
  std::optional<std::uint64_t> FirstLineGuess() override { return 1; }
  ShortText SetName() override { return ShortText(set_name); }
};

// Puts a file through the reader in the order of calls it expects: StartFile once, Take for each
// line, then Finish. The log is returned only after Finish, so an event the reader holds back
// until the end of the file is still in it.
Lines Read(const Lines& file, const std::string& set_name = "") {
  Record events;
  events.set_name = set_name;
  PartFileReader reader(events);
  reader.StartFile();
  for (const std::string& text : file) {
    ShortText line(text);
    EXPECT_TRUE(reader.Take(line));
  }
  EXPECT_TRUE(reader.Finish());
  return events.said;
}

const std::string kHeader = "=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: 204800 Bytes.";
// The line has 92 columns, 56 of them before the blank in front of the name. A wrap at 72 or 80
// columns therefore falls at that blank, and the name, having no blank itself, stays whole on the
// next line.
const std::string kTrailer =
    "=== Dovetrax(tm) ver 7.0 CRC: 0x8A3F Part: 12 of 17 Prg: measurements_of_the_north_sea_2.bin";

// The line broken at the blanks before each of the words, which go, as a
// wrapping mail client breaks it.
Lines BrokenBefore(const std::string& line, const std::vector<std::string>& words) {
  Lines pieces;
  std::size_t from = 0;
  for (const std::string& word : words) {
    // Each search starts where the last piece ended, so the words must be given in the order they
    // stand in the line, each with a blank before it. A word not found would set from back to 0
    // and repeat the line. With "Part:" and "measurements", kTrailer gives "=== Dovetrax(tm) ver
    // 7.0 CRC: 0x8A3F", "Part: 12 of 17 Prg:" and the name.
    const std::size_t blank = line.find(" " + word, from);
    pieces.push_back(line.substr(from, blank - from));
    from = blank + 1;
  }
  pieces.push_back(line.substr(from));
  return pieces;
}

Lines Cat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Lines Prefixed(const std::string& prefix, const Lines& lines) {
  Lines out;
  for (const std::string& line : lines) out.push_back(prefix + line);
  return out;
}

TEST(PartFileReaderTest, BrokenHeaderAndTrailerLinesAreJoined) {
  struct Case {
    const char* what;
    Lines file;
    Lines said;
  };
  const Lines by_name = BrokenBefore(kTrailer, {"measurements"});
  // Ends in "Prg:" with no name and no blank after it. The cases that use it follow it with a line
  // that must not be joined: one that begins with a blank, and a header.
  const std::string cut = by_name[0];
  // Both directions matter: pieces must be joined, and a line that merely follows a cut one must
  // stay its own. In the last case the unindented c ends the indented part as no part; the b
  // before it is never told, and the indented trailer after it counts as outside.
  const Case cases[] = {
      {"as written", {kHeader, "b", kTrailer, "/EX"}, {"start", "body b", "end " + kTrailer, "outside /EX"}},
      {"the name on a line of its own", Cat({{kHeader, "b"}, by_name, {""}}),
       {"start", "body b", "end " + kTrailer, "outside "}},
      {"the trailer in three pieces", Cat({{kHeader, "b"}, BrokenBefore(kTrailer, {"Part:", "measurements"})}),
       {"start", "body b", "end " + kTrailer}},
      {"the header cut before its size", Cat({BrokenBefore(kHeader, {"File"}), {"b", kTrailer}}),
       {"start", "body b", "end " + kTrailer}},
      {"the header cut before \"Bytes.\"", Cat({BrokenBefore(kHeader, {"Bytes."}), {"b", kTrailer}}),
       {"start", "body b", "end " + kTrailer}},
      {"a line after a whole trailer is its own", {kHeader, kTrailer, "thanks"},
       {"start", "end " + kTrailer, "outside thanks"}},
      {"a cut trailer's next line that does not fit", {kHeader, "=== Dovetrax(tm) ver 7.0 CRC: 0xD2C", "later"},
       {"start", "end === Dovetrax(tm) ver 7.0 CRC: 0xD2C", "outside later"}},
      {"a blank before the next line: no wrap", {kHeader, cut, " rest"},
       {"start", "end " + cut, "outside  rest"}},
      {"a header of its own after a cut trailer", {kHeader, cut, kHeader, kTrailer},
       {"start", "end " + cut, "start", "end " + kTrailer}},
      {"a body line after a cut header stays one", {"=== TOP", "File Size: x Bytes.", kTrailer},
       {"start", "body File Size: x Bytes.", "end " + kTrailer}},
      {"quoted, the name quoted too", Prefixed("> ", Cat({{kHeader, "b"}, by_name})),
       {"start", "body b", "end " + kTrailer}},
      {"indented, the name indented too", Prefixed("    ", Cat({{kHeader, "b"}, by_name})),
       {"start", "body b", "end " + kTrailer}},
      {"an indent lost", {"    " + kHeader, "    b", "c", "    " + kTrailer},
       {"start", "no part", "outside c", "outside     " + kTrailer}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.file), c.said);
  }
}

// The header a part begins with is the whole one, its rest joined again,
// without the prefix of a quoted or indented part.
TEST(PartFileReaderTest, APartBeginsWithItsWholeHeader) {
  const Lines broken = BrokenBefore(kHeader, {"File"});
  for (const std::string& prefix : {std::string(), std::string("> "), std::string("\t")}) {
    SCOPED_TRACE("prefix '" + prefix + "'");
    Record events;
    PartFileReader reader(events);
    reader.StartFile();
    // The prefix goes before every piece, the second half of the header too, as when a text is
    // quoted after it was wrapped. It has to come off that piece before the join, or it would end
    // up in the middle of the header.
    for (const std::string& text : Prefixed(prefix, Cat({broken, {"b", kTrailer}}))) {
      ShortText line(text);
      ASSERT_TRUE(reader.Take(line));
    }
    ASSERT_TRUE(reader.Finish());
    EXPECT_EQ(events.headers, Lines{kHeader});
    EXPECT_EQ(events.said, (Lines{"start", "body b", "end " + kTrailer}));
  }
}

// A name with blanks is cut at one of them: the set's name, once known,
// tells how far the trailer goes on.
TEST(PartFileReaderTest, ANameWithBlanksGoesOnAsFarAsTheSetsName) {
  const std::string name = "figures of the north sea for the board.bin";
  const std::string trailer = "=== Dovetrax(tm) ver 7.0 CRC: 0x8A3F Part: 2 of 3 Prg: " + name;
  const Lines broken = BrokenBefore(trailer, {"north"});
  // The first piece, up to "figures of the", has 69 characters; with " north" it would have 75. A
  // wrap at 72 columns therefore breaks just here.
  ASSERT_LE(broken[0].size(), 72u);
  const Lines file = Cat({{kHeader, "b"}, broken, {"thanks"}});
  // The cut trailer ends in a beginning of the set's name, so the next line is taken as the rest;
  // "thanks" comes after the name is complete and stays outside.
  EXPECT_EQ(Read(file, name), (Lines{"start", "body b", "end " + trailer, "outside thanks"}));
  // Under another set name the same cut trailer counts as it stands, and its rest is told as a
  // line outside the part.
  EXPECT_EQ(Read(file, "another.bin"),
            (Lines{"start", "body b", "end " + broken[0], "outside " + broken[1], "outside thanks"}));
}

TEST(PartFileReaderTest, TheBodyOfAnIndentedPartIsMended) {
  const Lines text = testing::VekTextLines(std::string(200, 'y'), "quarterly_figures_of_the_board.bin");
  Lines file = {"\t" + kHeader};
  Lines said = {"start"};
  for (const std::string& line : text) {
    // Each body line gets a tab in front and two blanks behind, yet is expected bare: the indent
    // comes off as the part's prefix, the blanks by mending.
    file.push_back("\t" + line + "  ");
    said.push_back("body " + line);
  }
  file.push_back("\t" + kTrailer);
  said.push_back("end " + kTrailer);
  EXPECT_EQ(Read(file), said);
}

TEST(PartFileReaderTest, BulkOnlyInsideAPlainPartOnceItsLinesCheck) {
  const Lines text = testing::VekTextLines(std::string(200, 'y'), "a.bin");
  Record events;
  PartFileReader reader(events);
  reader.StartFile();
  ShortText line(kHeader);
  ASSERT_TRUE(reader.Take(line));
  // The header alone is not enough: no body line has checked yet.
  EXPECT_FALSE(reader.TakesBulk());
  line = ShortText(text[0]);
  ASSERT_TRUE(reader.Take(line));
  EXPECT_TRUE(reader.TakesBulk());
  line = ShortText(kTrailer);
  ASSERT_TRUE(reader.Take(line));
  EXPECT_FALSE(reader.TakesBulk());
  line = ShortText("> " + kHeader);
  ASSERT_TRUE(reader.Take(line));
  line = ShortText("> " + text[0]);
  ASSERT_TRUE(reader.Take(line));
  // This part has come exactly as far as the plain one had when bulk was allowed, a header and one
  // line that checks, so only the prefix makes the difference.
  EXPECT_FALSE(reader.TakesBulk()) << "a quoted part";
}

}  // namespace
}  // namespace dovetrax

// The parity part format: the lines written, the size limit for every K,
// and a reader that refuses any part whose manifest contradicts itself or
// the set.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "parity/fixtures/parity_sets.h"

namespace dovetrax {
namespace {

// The three-argument form takes the CRC so far first, so a text can be checked in pieces. Starting
// from 0, "1234" and then "56789" must give the same value as "123456789" in one call.
TEST(ParityPartTest, Crc32IsTheOneOfZlib) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32(Crc32(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

TEST(ParityPartTest, APartHoldsItsEnvelopeHeaderManifestStripesAndEndLine) {
  const ParityFixtureSet set = MakeParitySet(11, 3, 4, 1, "ALL");
  // In the order of the fields: 11 data parts, P 3, S 4, T 3, G 1, L 3584. The group has P x S =
  // 12 parity stripes, and at T 3 a part that makes 4 parity parts. Part 2, read below as index 1,
  // therefore carries stripes 4-6.
  ASSERT_EQ(set.layout, (ParityLayout{11, 3, 4, 3, 1, 3584}));
  ASSERT_EQ(set.parity_parts.size(), 4u);
  const std::vector<std::string>& part = set.parity_parts[1];
  EXPECT_EQ(part[0], "ALL");
  EXPECT_EQ(part[1], "DEMO.ZIP parity 2 of 4");
  EXPECT_EQ(part[2], "");
  EXPECT_EQ(part[3], "=== PARITY Dovetrax(tm) ver 7.0 CRC: 0x3A7F Parts: 11 Prg: DEMO.ZIP");
  EXPECT_EQ(part[4], "Layout: S 4 T 3 P 3 G 1 L 3584 Group 1 Stripes 4-6");
  const std::string body1 = JoinedBody(set.bodies[0]);
  // The trailing " 3584 " is already the length of data part 2: entries follow one another as
  // length and CRC, with no part number of their own. The number after "Data" is that of the first
  // entry in the line, so 11 parts give lines for 1, 5 and 9.
  EXPECT_TRUE(part[5].starts_with("Data 1: " + std::to_string(body1.size()) + " " + Hex8Text(Crc32(body1)).str() +
                                  " 3584 "))
      << part[5];
  // Four data parts a line.
  EXPECT_EQ(part[5].size(), std::string("Data 1:").size() + 4 * std::string(" 3584 01234567").size());
  EXPECT_TRUE(part[6].starts_with("Data 5: ")) << part[6];
  EXPECT_TRUE(part[7].starts_with("Data 9: ")) << part[7];
  // 3 stripes of 896 bytes: 20 lines each, the last of 56 characters.
  ASSERT_EQ(part.size(), 8u + 60u + 3u);
  // A stripe is 3584 / 4 = 896 bytes, and 60 base64 characters hold 45 bytes. Nineteen full lines
  // take 855 bytes; the 41 left over make 56 characters with padding. Each stripe is encoded by
  // itself, so the short line comes back every 20 lines.
  for (int line = 8; line < 68; ++line) {
    EXPECT_EQ(part[line].size(), (line - 8) % 20 == 19 ? 56u : 60u) << line;
  }
  EXPECT_TRUE(part[68].starts_with("=== PARITY END 2 of 4 CRC32: ")) << part[68];
  EXPECT_EQ(part[69], "");
  EXPECT_EQ(part[70], "/EX");
  // A data part's header begins with "=== TOP", so a parity part must not hold a line that could
  // be taken for one.
  for (const auto& lines : set.parity_parts) {
    for (const std::string& line : lines) EXPECT_FALSE(line.starts_with("=== TOP")) << line;
  }
}

TEST(ParityPartTest, EveryPartOfTheLargestGroupFitsItsKilobytesForEveryK) {
  // Full parts of vek lines, a name of 199 characters (the longest a
  // trailer carries), a 44-character addressee, and enough parts that the
  // groups are at their largest. No line from the header to the end line is
  // longer than 76 characters.
  const ParityFraming framing{ShortText(std::string(44, 'A')), ShortText(std::string(195, 'N') + ".ZIP"), "FFFF"};
  for (const std::uint32_t p : {1u, 3u, 8u}) {
    for (std::uint32_t k = 4; k <= 255; ++k) {
      SCOPED_TRACE("P " + std::to_string(p) + ", K " + std::to_string(k));
      // The longest body of a full part: 14 x K lines of 64 bytes each. For K 4 that is 56 lines
      // and 3584 bytes, the L of the small sets in these tests.
      const std::uint32_t longest = 14 * k * 64;
      const std::optional<ParityLayout> layout = ChooseParityLayout(65535, p, longest, k, framing);
      ASSERT_TRUE(layout);
      ASSERT_TRUE(LayoutHolds(*layout));
      // Every entry has the greatest length, so the Data lines are as wide as the layout allows.
      // The CRC takes eight digits whatever its value.
      const std::vector<BodyEntry> widest(GroupSize(*layout, 1), BodyEntry{longest, 0xFFFFFFFF});
      // Zero bytes will do, since the length of base64 depends on the number of bytes and not on
      // their values.
      const std::vector<std::uint8_t> stripes(std::size_t{layout->stripes_per_part} * StripeLength(*layout));
      const std::uint64_t limit = std::uint64_t{k} * 1024;
      // Group 1 is the largest; its first part carries T stripes, and the
      // last part of the set has the widest numbers.
      for (const std::uint32_t j : {1u, ParityParts(*layout) - layout->groups + 1, ParityParts(*layout)}) {
        std::uint64_t bytes = 0;
        std::size_t longest = 0;
        WriteParityPart(framing, *layout, j, widest, stripes.data(), [&](std::string_view line) {
          // The writer hands over lines without their ends; the 2 adds the line end, which counts
          // towards the limit.
          bytes += line.size() + 2;
          // The addressee and the subject line, which begins with the 199-character name, stand
          // before the header and are not held to the 76 characters. Their bytes still count in
          // the total.
          if (line != framing.addressee && !line.starts_with(framing.main_name.view())) {
            longest = std::max(longest, line.size());
          }
        });
        EXPECT_LE(bytes, limit) << "part " << j;
        // The computed bound must never be less than what is written, whichever part is asked for.
        EXPECT_LE(bytes, LargestParityPartBytes(framing, *layout)) << "part " << j;
        EXPECT_LE(longest, kLongestParityLine) << "part " << j;
      }
    }
  }
}

TEST(ParityPartTest, APartReadBackIsThePartWritten) {
  const ParityFixtureSet set = MakeParitySet(11, 3, 4, 2, "ALL");
  // A second encoder is fed the same bodies, so that what is read back from the text can be
  // compared with entries and stripes that never went through it.
  ParityEncoder encoder(set.layout);
  for (std::uint32_t i = 1; i <= 11; ++i) {
    encoder.BeginBody(i);
    encoder.AddText(JoinedBody(set.bodies[i - 1]));
    encoder.EndBody();
  }
  for (std::uint32_t j = 1; j <= set.parity_parts.size(); ++j) {
    ReadParity read = ReadParityLines(set.parity_parts[j - 1]);
    ASSERT_EQ(read.parts.size(), 1u);
    const ParityPart& part = read.parts[0];
    EXPECT_EQ(part.checksum_token, "0x3A7F");
    EXPECT_EQ(part.main_name, "DEMO.ZIP");
    EXPECT_EQ(part.data_parts, 11u);
    EXPECT_EQ(part.layout, set.layout);
    EXPECT_EQ(part.number, j);
    EXPECT_EQ(part.place, PlaceOf(set.layout, j));
    // The layout has one group, so every parity part carries the same manifest, that of group 1.
    EXPECT_EQ(part.entries, encoder.Entries(1));
    const std::uint8_t* written = encoder.PartStripes(j);
    EXPECT_TRUE(std::equal(part.stripes.begin(), part.stripes.end(), written));
  }
}

// One line of a good part replaced: the part must be refused.
struct Edit {
  const char* what;
  std::function<void(std::vector<std::string>&)> apply;
};

// Changes the first line that begins with `start` and leaves the others alone. FAIL leaves only
// this function: the test is marked as failed, but its caller goes on with the lines unchanged.
void Replace(std::vector<std::string>& lines, std::string_view start, const std::string& with) {
  for (std::string& line : lines) {
    if (line.starts_with(start)) {
      line = with;
      return;
    }
  }
  FAIL() << "no line begins " << start;
}

// The text is captured by value because the returned function runs long after the call that built
// the table entry.
std::function<void(std::vector<std::string>&)> Layout(const std::string& text) {
  return [text](std::vector<std::string>& l) { Replace(l, "Layout:", "Layout: " + text); };
}

TEST(ParityPartTest, APartThatContradictsItselfIsRefused) {
  // 11 parts, P 3, T 3, G 1, L 3584; this is part 2, stripes 4-6.
  const ParityFixtureSet set = MakeParitySet(11, 3, 4, 3);
  const std::vector<std::string> good = set.parity_parts[1];
  ASSERT_EQ(ReadParityLines(good).parts.size(), 1u);
  const std::string data_line = good[2];
  // The numbers sit just past a rule. P x S is 12, so T 13 is too many; stripes 13-15 start on a T
  // boundary but lie beyond the group; L 3000 would make stripes of 750 bytes where 896 are
  // carried. An entry is 14 characters, as " 3584 01234567", which is what the missing entry cuts
  // off.
  const std::vector<Edit> edits = {
      {"no parts", [](auto& l) { Replace(l, "=== PARITY Dov", "=== PARITY Dovetrax(tm) ver 7.0 CRC: 0x3A7F Parts: 0 Prg: DEMO.ZIP"); }},
      {"a name missing", [](auto& l) { Replace(l, "=== PARITY Dov", "=== PARITY Dovetrax(tm) ver 7.0 CRC: 0x3A7F Parts: 11 Prg: "); }},
      {"S of 5", Layout("S 5 T 3 P 3 G 1 L 3584 Group 1 Stripes 4-6")},
      {"T of 0", Layout("S 4 T 0 P 3 G 1 L 3584 Group 1 Stripes 4-6")},
      {"T beyond P x S", Layout("S 4 T 13 P 3 G 1 L 3584 Group 1 Stripes 1-13")},
      {"P of 0", Layout("S 4 T 3 P 0 G 1 L 3584 Group 1 Stripes 4-6")},
      {"more groups than parts", Layout("S 4 T 3 P 3 G 12 L 3584 Group 1 Stripes 4-6")},
      {"a group beyond G", Layout("S 4 T 3 P 3 G 1 L 3584 Group 2 Stripes 4-6")},
      {"stripes off the T boundary", Layout("S 4 T 3 P 3 G 1 L 3584 Group 1 Stripes 3-5")},
      {"stripes of another count", Layout("S 4 T 3 P 3 G 1 L 3584 Group 1 Stripes 4-5")},
      {"stripes beyond the group", Layout("S 4 T 3 P 3 G 1 L 3584 Group 1 Stripes 13-15")},
      {"a body longer than any part", Layout("S 4 T 3 P 3 G 1 L 999999999 Group 1 Stripes 4-6")},
      {"a part beyond the largest", Layout("S 4 T 12 P 64 G 1 L 900000 Group 1 Stripes 1-12")},
      {"a leading zero", Layout("S 4 T 3 P 03 G 1 L 3584 Group 1 Stripes 4-6")},
      {"a shorter L than the stripes", Layout("S 4 T 3 P 3 G 1 L 3000 Group 1 Stripes 4-6")},
      {"data of another first part", [&](auto& l) { Replace(l, "Data 1:", "Data 2:" + data_line.substr(7)); }},
      {"a body longer than L", [&](auto& l) { Replace(l, "Data 1:", "Data 1: 3585" + data_line.substr(12)); }},
      {"an entry missing", [&](auto& l) { Replace(l, "Data 1:", data_line.substr(0, data_line.size() - 14)); }},
      {"a CRC in small letters",
       [&](auto& l) {
         std::string lower = data_line;
         for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
         Replace(l, "Data 1:", lower);
       }},
      {"a changed base64 character", [](auto& l) { l[5][7] = l[5][7] == 'A' ? 'B' : 'A'; }},
      {"a cut base64 line", [](auto& l) { l[5].resize(40); }},
      {"a dropped base64 line", [](auto& l) { l.erase(l.begin() + 8); }},
      {"a character outside base64", [](auto& l) { l[6][0] = '*'; }},
      {"another part number at the end", [](auto& l) { Replace(l, "=== PARITY END", "=== PARITY END 3 of 4 CRC32: 00000000"); }},
      {"another total at the end", [](auto& l) { Replace(l, "=== PARITY END", "=== PARITY END 2 of 5 CRC32: 00000000"); }},
      {"a wrong CRC-32", [](auto& l) { Replace(l, "=== PARITY END", "=== PARITY END 2 of 4 CRC32: 00000000"); }},
      {"no end line", [](auto& l) { l.pop_back(); }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    // Each edit works on a fresh copy, so a refusal comes from that edit alone.
    std::vector<std::string> lines = good;
    edit.apply(lines);
    const ReadParity read = ReadParityLines(lines);
    EXPECT_TRUE(read.parts.empty());
    EXPECT_EQ(read.refusals.size(), 1u);
  }
}

TEST(ParityPartTest, ADataPartAfterACutParityPartIsLeftToThePartReader) {
  const ParityFixtureSet set = MakeParitySet(2, 1, 4, 4);
  std::vector<std::string> lines = set.parity_parts[0];
  // Ten lines end inside the part, so the reader still asks for more when the data part's header
  // arrives.
  lines.resize(10);
  ParityPartReader reader;
  ASSERT_EQ(reader.Start(ShortText(lines[0])), ParityPartReader::Step::kMore);
  for (std::size_t i = 1; i < lines.size(); ++i) ASSERT_EQ(reader.Take(ShortText(lines[i])), ParityPartReader::Step::kMore);
  EXPECT_EQ(reader.Take("=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: 12 Bytes."), ParityPartReader::Step::kRefused);
}

// The place is not compared, since it follows from the layout and the part number. The stripes are
// compared inside EXPECT_TRUE, so a difference does not print thousands of bytes.
void ExpectSamePart(const ParityPart& read, const ParityPart& written) {
  EXPECT_EQ(read.checksum_token, written.checksum_token);
  EXPECT_EQ(read.main_name, written.main_name);
  EXPECT_EQ(read.layout, written.layout);
  EXPECT_EQ(read.number, written.number);
  EXPECT_EQ(read.entries, written.entries);
  EXPECT_TRUE(read.stripes == written.stripes);
  EXPECT_EQ(read.crc, written.crc);
}

TEST(ParityPartTest, APartHardWrappedByAMailClientReadsAsWritten) {
  // A 200-character name: the header comes in pieces of at most 76.
  ParityFixtureSet set = MakeParitySet(13, 3, 4, 12, "ALL");
  set.framing.main_name = ShortText(std::string(190, 'N') + " SPACE.ZIP");
  // The parity must be made again after the name is changed, as the parts made before carry the
  // old name in their headers.
  AddParity(set, 3, 4);
  for (const auto& lines : set.parity_parts) {
    // Skips the addressee, subject and blank line in front and the blank line and "/EX" at the
    // end, none of which belong to the part itself.
    for (std::size_t i = 3; i + 2 < lines.size(); ++i) EXPECT_LE(lines[i].size(), kLongestParityLine) << lines[i];
  }
  for (std::size_t j = 0; j < set.parity_parts.size(); ++j) {
    const ReadParity as_written = ReadParityLines(set.parity_parts[j]);
    ASSERT_EQ(as_written.parts.size(), 1u);
    EXPECT_EQ(as_written.parts[0].main_name, set.framing.main_name);
    // A base64 line of 60 characters fits in 72 and 66 columns, where only longer lines are
    // broken; at 40 the base64 lines are broken too.
    for (const std::size_t columns : {72u, 66u, 40u}) {
      SCOPED_TRACE("part " + std::to_string(j + 1) + " wrapped at " + std::to_string(columns));
      const std::vector<std::string> wrapped = HardWrapped(set.parity_parts[j], columns);
      // Without a line that was really broken, the comparison below would prove nothing about
      // wrapping.
      ASSERT_GT(wrapped.size(), set.parity_parts[j].size());
      const ReadParity read = ReadParityLines(wrapped);
      ASSERT_EQ(read.parts.size(), 1u) << (read.refusals.empty() ? "" : read.refusals[0]);
      ExpectSamePart(read.parts[0], as_written.parts[0]);
    }
    // Blanks a terminal capture adds at the ends of lines do not count.
    std::vector<std::string> padded = set.parity_parts[j];
    // The max keeps lines already longer than 80, such as the subject with its 200-character name,
    // from being cut.
    for (std::string& line : padded) line.resize(std::max<std::size_t>(line.size(), 80), ' ');
    const ReadParity read = ReadParityLines(padded);
    ASSERT_EQ(read.parts.size(), 1u);
    ExpectSamePart(read.parts[0], as_written.parts[0]);
  }
}

TEST(ParityPartTest, APartOfTheEarlierWriterIsReadWrappedOrNot) {
  // Written before the hard wrap rule: up to twelve data parts a line, a
  // line longer than 76 characters.
  const std::string fixture = std::string(DOVETRAX_PARITY_FIXTURES) + "/before_wrap/OLD.!P1";
  std::ifstream in(fixture, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  ASSERT_GT(lines.size(), 3u) << fixture;
  ASSERT_GT(lines[2].size(), kLongestParityLine);
  const ReadParity read = ReadParityLines(lines);
  ASSERT_EQ(read.parts.size(), 1u);
  EXPECT_EQ(read.parts[0].main_name, "OLD.BIN");
  EXPECT_EQ(read.parts[0].entries.size(), 6u);
  for (const std::size_t columns : {72u, 66u}) {
    const ReadParity wrapped = ReadParityLines(HardWrapped(lines, columns));
    ASSERT_EQ(wrapped.parts.size(), 1u) << columns;
    ExpectSamePart(wrapped.parts[0], read.parts[0]);
  }
}

TEST(ParityPartTest, APartReadWithoutItsStripesIsCheckedByItsCrc) {
  const ParityFixtureSet set = MakeParitySet(11, 3, 4, 13);
  // With false the reader does not keep the stripes, but it still reads their lines and checks
  // them.
  ReadParity read = ReadParityLines(set.parity_parts[0], false);
  ASSERT_EQ(read.parts.size(), 1u);
  EXPECT_TRUE(read.parts[0].stripes.empty());
  EXPECT_EQ(read.parts[0].entries.size(), 11u);
  std::vector<std::string> changed = set.parity_parts[0];
  changed[9][3] = changed[9][3] == 'A' ? 'B' : 'A';
  read = ReadParityLines(changed, false);
  EXPECT_TRUE(read.parts.empty());
}

}  // namespace
}  // namespace dovetrax

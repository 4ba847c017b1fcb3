// The part reader over any file: the text reader's lines against a plain
// model of the reading rules, the reader's line kinds against its state
// (quoted and indented parts included), and the fields of every trailer as
// the recover job takes them.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/targets/fuzz_check.h"
#include "fuzz/targets/fuzz_targets.h"
#include "parts/part_reader.h"
#include "parts/trailer_fields.h"
#include "platform/files/text_file.h"
#include "support/temp_directory.h"

namespace dovetrax::fuzz {

namespace {

constexpr std::size_t kLongestLine = 255;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kEndOfFileMark = 26;

// The lines of a text file by the reading rules, byte by byte: a line runs
// to CR (an LF right after it is taken too), keeps its first 255
// characters, and the file ends at its end or at a Ctrl-Z.
std::vector<std::string> ModelLines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < size && data[pos] != kEndOfFileMark) {
    std::string line;
    while (pos < size && data[pos] != kCarriageReturn && data[pos] != kEndOfFileMark) {
      line.push_back(static_cast<char>(data[pos++]));
    }
    if (pos < size && data[pos] == kCarriageReturn) {
      ++pos;
      if (pos < size && data[pos] == kLineFeed) ++pos;
    }
    if (line.size() > kLongestLine) line.resize(kLongestLine);
    lines.push_back(line);
  }
  return lines;
}

// The same for a part file, where any line end counts: LF alone, and a run
// of CRs ended by an LF is one line end (a run that no LF ends is one line
// end per CR); a byte order mark at the start is skipped.
std::vector<std::string> ModelLinesAnyEnd(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::size_t pos = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
  while (pos < size && data[pos] != kEndOfFileMark) {
    std::string line;
    while (pos < size && data[pos] != kCarriageReturn && data[pos] != kLineFeed && data[pos] != kEndOfFileMark) {
      line.push_back(static_cast<char>(data[pos++]));
    }
    if (line.size() > kLongestLine) line.resize(kLongestLine);
    lines.push_back(line);
    if (pos < size && data[pos] == kLineFeed) {
      ++pos;
    } else if (pos < size && data[pos] == kCarriageReturn) {
      std::size_t run = 0;
      while (pos + run < size && data[pos + run] == kCarriageReturn) ++run;
      if (pos + run < size && data[pos + run] == kLineFeed) {
        pos += run + 1;
      } else {
        // Each further CR of the run ends an empty line; a Ctrl-Z after
        // them ends the file.
        pos += run;
        for (std::size_t i = 1; i < run; ++i) lines.emplace_back();
      }
    }
  }
  return lines;
}

bool StartsTrailer(std::string_view line) {
  constexpr std::string_view kStart = "=== DOVETRAX";
  if (line.size() < kStart.size()) return false;
  for (std::size_t i = 0; i < kStart.size(); ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kStart[i]) return false;
  }
  return true;
}

// Word n (1-based) of the line, words split at blanks.
std::string Word(std::string_view line, int n) {
  int found = 0;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ') ++pos;
    if (pos > start && ++found == n) return std::string(line.substr(start, pos - start));
  }
  return "";
}

// What follows word n of the line, without the blanks, CRs and LFs around
// it.
std::string Rest(std::string_view line, int n) {
  std::size_t pos = 0;
  for (int found = 0; found < n; ++found) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos == line.size()) return "";
    while (pos < line.size() && line[pos] != ' ') ++pos;
  }
  std::string_view rest = line.substr(pos);
  const auto trimmed = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
  while (!rest.empty() && trimmed(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && trimmed(rest.back())) rest.remove_suffix(1);
  return std::string(rest);
}

std::uint32_t ModelPartCount(const std::string& word) {
  if (word.empty()) return 0;
  std::uint64_t value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 65535) return 0;
  }
  return static_cast<std::uint32_t>(value);
}

void CheckTrailer(const ShortText& line) {
  const TrailerFields fields = ReadTrailerFields(line);
  FUZZ_CHECK(fields.checksum_token.view() == Word(line.view(), 6));
  FUZZ_CHECK(fields.part_number == ModelPartCount(Word(line.view(), 8)));
  FUZZ_CHECK(fields.restored_name.view() == Rest(line.view(), 11));
  FUZZ_CHECK(fields.total_parts == ModelPartCount(Word(line.view(), 10)));

  const ShortText carried = CarriedChecksum(fields.checksum_token);
  const std::string_view token = fields.checksum_token.view();
  FUZZ_CHECK(carried.view() == (token.size() <= 2 ? std::string_view() : token.substr(2, 4)));

  const ShortText extension = ArchiveExtension(fields.restored_name);
  FUZZ_CHECK(extension.size() <= 3);
  for (std::size_t i = 0; i < extension.size(); ++i) FUZZ_CHECK(extension[i] < 'a' || extension[i] > 'z');

  // What an archiver is given names a file in the current directory and
  // can never be taken for an option.
  const ShortText argument = ArchiverFileArgument(fields.restored_name);
  std::string_view file = argument.view();
  FUZZ_CHECK(file.empty() || file[0] != '-');
  if (file.starts_with("./")) {
    file.remove_prefix(2);
    FUZZ_CHECK(!file.empty() && file[0] == '-');
  }
  FUZZ_CHECK(file.find_first_of("/\\") == std::string_view::npos);
}

// Takes at most `most` quoting signs ('>' with an optional blank after
// each) off the front of the text; returns how many it took.
std::size_t DropQuoting(std::string_view& text, std::size_t most) {
  std::size_t signs = 0;
  while (signs < most && !text.empty() && text[0] == '>') {
    ++signs;
    text.remove_prefix(text.size() > 1 && text[1] == ' ' ? 2 : 1);
  }
  return signs;
}

// What the model knows of the part in hand: its quoting depth, or its
// indent (a run of blanks or one tab).
struct ModelPart {
  bool inside = false;
  std::size_t depth = 0;
  std::string indent;
};

// The indent of the text: its run of blanks, or one tab.
std::string IndentOf(std::string_view text) {
  if (text.starts_with('\t')) return "\t";
  std::size_t blanks = 0;
  while (blanks < text.size() && text[blanks] == ' ') ++blanks;
  return std::string(blanks, ' ');
}

// One line through the reader: the kind it gives must fit the state it
// was in and the state it moves to; a quoted part's lines must lose
// exactly the quoting of its header, an indented part's lines exactly its
// indent, and a line without that indent ends the part as none.
void CheckKind(PartReader& reader, ModelPart& part, ShortText& line) {
  FUZZ_CHECK(reader.inside_part() == part.inside);
  const std::string before = line.str();
  const PartReader::LineKind kind = reader.Take(line);
  std::string_view rest = before;
  const bool dropped = part.inside && !part.indent.empty() && !rest.starts_with(part.indent);
  FUZZ_CHECK(reader.dropped_part() == dropped);
  if (!part.inside || dropped) {
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    std::size_t signs = 0;
    std::string indent;
    if (rest.starts_with('>')) {
      signs = DropQuoting(rest, before.size());
    } else {
      indent = IndentOf(rest);
      rest.remove_prefix(indent.size());
    }
    const bool header = rest.starts_with("=== TOP");
    FUZZ_CHECK(kind == (header ? PartReader::LineKind::kHeader : PartReader::LineKind::kIgnored));
    FUZZ_CHECK(reader.inside_part() == header);
    part.inside = header;
    if (header) {
      part.depth = signs;
      part.indent = indent;
    }
    FUZZ_CHECK(line.view() == before);
    if (header) FUZZ_CHECK(reader.quote_depth() == part.depth);
    return;
  }
  if (part.depth > 0) DropQuoting(rest, part.depth);
  rest.remove_prefix(part.indent.size());
  FUZZ_CHECK(line.view() == rest);
  const bool trailer = StartsTrailer(line.view());
  FUZZ_CHECK(kind == (trailer ? PartReader::LineKind::kTrailer : PartReader::LineKind::kBody));
  FUZZ_CHECK(reader.inside_part() == !trailer);
  part.inside = !trailer;
  if (trailer) CheckTrailer(line);
}

}  // namespace

void FuzzPartReader(const std::uint8_t* data, std::size_t size) {
  static const testing::TempDirectory scratch;
  const std::filesystem::path file = scratch.path() / "DEMO.!1";
  FUZZ_CHECK(file.string().size() <= ShortText::kMaxLength);
  FUZZ_CHECK(testing::WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size)));

  // Read by the plain rules, and as a part file.
  for (const LineEnds ends : {LineEnds::kCarriageReturn, LineEnds::kAny}) {
    const std::vector<std::string> expected =
        ends == LineEnds::kAny ? ModelLinesAnyEnd(data, size) : ModelLines(data, size);
    TextReader input;
    FUZZ_CHECK(input.Open(ShortText(file.string()), ends));
    PartReader reader;
    reader.StartFile();
    ShortText line;
    ModelPart part;
    std::size_t count = 0;
    while (!input.AtEnd()) {
      input.ReadLine(line);
      FUZZ_CHECK(line.size() <= kLongestLine);
      FUZZ_CHECK(count < expected.size());
      FUZZ_CHECK(line.view() == expected[count]);
      ++count;
      CheckKind(reader, part, line);
    }
    FUZZ_CHECK(count == expected.size());
    FUZZ_CHECK(!input.failed());
    input.Close();
  }
}

}  // namespace dovetrax::fuzz

// ParityPartReader: a parity part, header to end line, as a sequence of
// expected logical lines: the header, the layout, as many data lines as the
// group's manifest takes, as many base64 lines as its stripes take, then
// the end line. Each logical line may come in several lines, as a hard wrap
// left it; see parity_part_reader.h.
#include "parity/parity_part_reader.h"

#include <algorithm>
#include <optional>

#include "parity/parity_code.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

// How many lines one logical line may have come in.
constexpr std::size_t kMostHeaderPieces = 10;
constexpr std::size_t kMostLayoutPieces = 4;
constexpr std::size_t kMostDataPieces = 8;
// A line without a blank and longer than this is no piece of a data line,
// whose words have at most 10 characters: it is the first base64 line
// (60 characters, or at least 36 for the shortest stripe of a text).
constexpr std::size_t kLongestWord = 10;

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ') ++pos;
    if (pos > start) words.push_back(line.substr(start, pos - start));
  }
  return words;
}

std::string JoinWords(const std::vector<std::string_view>& words) {
  std::string text;
  for (const std::string_view word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

// Every line the pieces may have been: at each break joined with the blank
// a mail client took away, or without it.
std::vector<std::string> JoinedForms(const std::vector<std::string>& pieces) {
  std::vector<std::string> forms{pieces.front()};
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    std::vector<std::string> longer;
    for (const std::string& form : forms) {
      longer.push_back(form + pieces[i]);
      longer.push_back(form + " " + pieces[i]);
    }
    forms = std::move(longer);
  }
  return forms;
}

// A decimal number without sign, blank or leading zero, at most `most`.
std::optional<std::uint32_t> Number(std::string_view word, std::uint32_t most) {
  if (word.empty() || word.size() > 10 || (word.size() > 1 && word[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > most) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Eight upper-case hexadecimal digits.
std::optional<std::uint32_t> Hex8(std::string_view word) {
  if (word.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : word) {
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else return std::nullopt;
    value = value << 4 | digit;
  }
  return value;
}

std::string_view WithoutTrailingBlanks(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

// A line that begins any part or ends a parity part: never a piece of one.
bool IsFrameLine(std::string_view line) { return line.starts_with("=== "); }

struct LayoutRead {
  ParityLayout layout;
  std::uint32_t group = 0;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  bool operator==(const LayoutRead&) const = default;
};

// Layout: S 4 T 3 P 3 G 2 L 57344 Group 1 Stripes 1-3
std::optional<LayoutRead> ReadLayout(std::string_view line, std::uint32_t data_parts) {
  const std::vector<std::string_view> w = Words(line);
  if (w.size() != 15 || w[0] != "Layout:" || w[1] != "S" || w[3] != "T" || w[5] != "P" || w[7] != "G" ||
      w[9] != "L" || w[11] != "Group" || w[13] != "Stripes") {
    return std::nullopt;
  }
  const auto s = Number(w[2], kParityStripes), t = Number(w[4], kMostParity * kParityStripes),
             p = Number(w[6], kMostParity), g = Number(w[8], kMostDataParts), size = Number(w[10], kLongestBody),
             group = Number(w[12], kMostDataParts);
  const std::size_t dash = w[14].find('-');
  if (!s || !t || !p || !g || !size || !group || dash == std::string_view::npos) return std::nullopt;
  const auto first = Number(w[14].substr(0, dash), kMostParity * kParityStripes);
  const auto last = Number(w[14].substr(dash + 1), kMostParity * kParityStripes);
  if (!first || !last) return std::nullopt;
  return LayoutRead{ParityLayout{data_parts, *p, *s, *t, *g, *size}, *group, *first, *last};
}

}  // namespace

// A hard wrap may break the header anywhere after its first words.
bool IsParityHeader(std::string_view line) {
  return line.starts_with("=== PARITY ") && !line.starts_with(kParityEndStart);
}

ParityPartReader::Step ParityPartReader::Refuse(std::string_view why) {
  refusal_ = why;
  expect_ = Expect::kNothing;
  pieces_.clear();
  headers_.clear();
  part_.stripes.clear();
  part_.stripes.shrink_to_fit();
  return Step::kRefused;
}

void ParityPartReader::Count(std::string_view logical_line) {
  rest_crc_ = Crc32(rest_crc_, logical_line.data(), logical_line.size());
  rest_crc_ = Crc32(rest_crc_, "\r\n", 2);
  rest_bytes_ += logical_line.size() + 2;
}

ParityPartReader::Step ParityPartReader::Start(const ShortText& header) {
  part_ = ParityPart{};
  pieces_.clear();
  headers_.clear();
  rest_crc_ = 0;
  rest_bytes_ = 0;
  base64_lines_ = 0;
  base64_line_.clear();
  stripe_filled_ = 0;
  refusal_ = {};
  const std::string_view line = WithoutTrailingBlanks(header.view());
  if (!IsParityHeader(header.view())) return Refuse("not a parity header");
  pieces_.emplace_back(line);
  expect_ = Expect::kHeader;
  return Step::kMore;
}

ParityPartReader::Step ParityPartReader::Take(const ShortText& text) {
  const std::string_view line = WithoutTrailingBlanks(text.view());
  switch (expect_) {
    case Expect::kHeader:
      return TakeHeaderLine(line);
    case Expect::kLayout:
      return TakeLayoutLine(line);
    case Expect::kData:
      return TakeDataLine(line);
    case Expect::kBase64:
      return TakeBase64(line);
    case Expect::kEnd:
      return TakeEnd(line);
    case Expect::kNothing:
      break;
  }
  return Refuse("no part begun");
}

// === PARITY Dovetrax(tm) ver 7.0 CRC: 0xSUM Parts: N Prg: NAME, in as
// many lines as it came in; every form that reads is kept until the end
// line's CRC-32 tells which one was written.
bool ParityPartReader::ResolveHeader() {
  for (std::string& form : JoinedForms(pieces_)) {
    const std::vector<std::string_view> words = Words(form);
    if (!form.starts_with(kParityHeaderStart) || words.size() < 11 || words[7] != "Parts:" || words[9] != "Prg:" ||
        !words[6].starts_with("0x")) {
      continue;
    }
    const std::optional<std::uint32_t> parts = Number(words[8], kMostDataParts);
    // The name is the rest of the line after "Prg: ", so that a name with
    // blanks survives.
    const std::size_t name = form.find(" Prg: ");
    if (!parts || *parts == 0 || name == std::string::npos || form.size() - name - 6 > ShortText::kMaxLength) continue;
    ShortText rest(std::string_view(form).substr(name + 6));
    TrimText(rest);
    if (rest.empty() || words[6].size() > ShortText::kMaxLength) continue;
    if (!headers_.empty() && *parts != part_.data_parts) return false;
    part_.data_parts = *parts;
    headers_.push_back(HeaderForm{std::move(form), ShortText(words[6]), rest});
  }
  pieces_.clear();
  return !headers_.empty();
}

ParityPartReader::Step ParityPartReader::TakeHeaderLine(std::string_view line) {
  if (line.starts_with("Layout:")) {
    if (!ResolveHeader()) return Refuse("header");
    pieces_.emplace_back(line);
    expect_ = Expect::kLayout;
    return Step::kMore;
  }
  if (IsFrameLine(line) || pieces_.size() == kMostHeaderPieces) return Refuse("header");
  pieces_.emplace_back(line);
  return Step::kMore;
}

// The layout line, from every form its lines may have made: they must all
// say the same.
bool ParityPartReader::ResolveLayout() {
  std::optional<LayoutRead> read;
  for (const std::string& form : JoinedForms(pieces_)) {
    const std::optional<LayoutRead> layout = ReadLayout(form, part_.data_parts);
    if (!layout) continue;
    if (read && !(*read == *layout)) return false;
    read = layout;
  }
  pieces_.clear();
  if (!read) return false;
  const ParityLayout& l = read->layout;
  if (!LayoutHolds(l)) {
    refusal_ = "layout does not hold";
    return false;
  }
  if (read->group < 1 || read->group > l.groups || read->first < 1 || (read->first - 1) % l.stripes_per_part != 0) {
    return false;
  }
  part_.layout = l;
  part_.number = (read->first - 1) / l.stripes_per_part * l.groups + read->group;
  if (part_.number > ParityParts(l)) return false;
  part_.place = PlaceOf(l, part_.number);
  if (read->last != part_.place.first_stripe + part_.place.stripe_count) return false;
  Count(ParityLayoutLine(l, part_.place));
  // LayoutHolds has bounded the part's stripes by the largest part.
  if (keep_stripes_) part_.stripes.assign(std::size_t{part_.place.stripe_count} * StripeLength(l), 0);
  part_.entries.reserve(GroupSize(l, part_.place.group));
  return true;
}

ParityPartReader::Step ParityPartReader::TakeLayoutLine(std::string_view line) {
  if (line.starts_with("Data ")) {
    if (!ResolveLayout()) return Refuse(refusal_.empty() ? "layout line" : refusal_);
    expect_ = Expect::kData;
    pieces_.emplace_back(line);
    return Step::kMore;
  }
  if (IsFrameLine(line) || pieces_.size() == kMostLayoutPieces) return Refuse("layout line");
  pieces_.emplace_back(line);
  return Step::kMore;
}

bool ParityPartReader::ManifestComplete() const {
  return part_.entries.size() == GroupSize(part_.layout, part_.place.group);
}

// Data FIRST: LENGTH CRC LENGTH CRC ..., from its lines: of every form they
// may have made, exactly one must read.
bool ParityPartReader::FinishDataLine() {
  if (pieces_.empty()) return true;
  const ParityLayout& l = part_.layout;
  const auto done = static_cast<std::uint32_t>(part_.entries.size());
  const std::uint32_t left = GroupSize(l, part_.place.group) - done;
  const std::uint32_t first = MemberPart(l, part_.place.group, done);
  std::optional<std::vector<BodyEntry>> read;
  std::string text;
  for (const std::string& form : JoinedForms(pieces_)) {
    const std::vector<std::string_view> w = Words(form);
    if (w.size() < 4 || w.size() % 2 != 0 || w[0] != "Data" || !w[1].ends_with(':')) continue;
    const std::size_t count = (w.size() - 2) / 2;
    if (count > std::min(left, kMostEntriesPerDataLine)) continue;
    const auto part = Number(w[1].substr(0, w[1].size() - 1), kMostDataParts);
    if (!part || *part != first) continue;
    std::vector<BodyEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
      const auto length = Number(w[2 + 2 * i], l.longest_body);
      const auto crc = Hex8(w[3 + 2 * i]);
      if (!length || !crc) break;
      entries.push_back(BodyEntry{*length, *crc});
    }
    if (entries.size() != count) continue;
    if (read) return false;  // two readings: the wrap cannot be undone
    read = std::move(entries);
    text = JoinWords(w);
  }
  pieces_.clear();
  if (!read) return false;
  part_.entries.insert(part_.entries.end(), read->begin(), read->end());
  Count(text);
  return true;
}

ParityPartReader::Step ParityPartReader::TakeDataLine(std::string_view line) {
  const bool base64 = line.find(' ') == std::string_view::npos && line.size() > kLongestWord;
  if (line.starts_with("Data ") || base64 || IsFrameLine(line)) {
    if (!FinishDataLine()) return Refuse("data line");
  }
  if (line.starts_with("Data ")) {
    if (ManifestComplete()) return Refuse("data line");
    pieces_.emplace_back(line);
    return Step::kMore;
  }
  if (base64 || IsFrameLine(line)) {
    if (!ManifestComplete()) return Refuse("data line");
    if (StripeLength(part_.layout) == 0) {
      expect_ = Expect::kEnd;
      return TakeEnd(line);
    }
    expect_ = Expect::kBase64;
    return TakeBase64(line);
  }
  if (pieces_.empty() || pieces_.size() == kMostDataPieces) return Refuse("data line");
  pieces_.emplace_back(line);
  return Step::kMore;
}

// The stripes, each a run of base64 lines of 60 characters but its last; a
// line that came shorter waits for the rest of it.
ParityPartReader::Step ParityPartReader::TakeBase64(std::string_view line) {
  if (IsFrameLine(line) || line.find(' ') != std::string_view::npos) return Refuse("base64 line");
  const ParityLayout& l = part_.layout;
  const std::size_t width = StripeLength(l);
  const std::uint32_t per_stripe = StripeBase64Lines(l);
  const std::uint32_t in_stripe = base64_lines_ % per_stripe;
  const std::uint32_t characters = StripeBase64Characters(l);
  const std::size_t expected =
      in_stripe + 1 < per_stripe ? kBase64LineLength : characters - std::size_t{kBase64LineLength} * (per_stripe - 1);
  base64_line_ += line;
  if (base64_line_.size() < expected) return Step::kMore;
  if (base64_line_.size() > expected) return Refuse("base64 line");
  const std::size_t want = std::min<std::size_t>(kBase64LineLength / 4 * 3, width - stripe_filled_);
  if (keep_stripes_) {
    std::uint8_t bytes[kBase64LineLength / 4 * 3];
    const long decoded = DecodeBase64Line(base64_line_, bytes);
    if (decoded < 0 || static_cast<std::size_t>(decoded) != want) return Refuse("base64 line");
    const std::size_t stripe = base64_lines_ / per_stripe;
    std::copy(bytes, bytes + want,
              part_.stripes.begin() + static_cast<std::ptrdiff_t>(stripe * width + stripe_filled_));
  }
  stripe_filled_ = in_stripe + 1 < per_stripe ? stripe_filled_ + want : 0;
  Count(base64_line_);
  base64_line_.clear();
  ++base64_lines_;
  if (base64_lines_ == per_stripe * part_.place.stripe_count) expect_ = Expect::kEnd;
  return Step::kMore;
}

// === PARITY END j of M CRC32: CRC
ParityPartReader::Step ParityPartReader::TakeEnd(std::string_view line) {
  const std::vector<std::string_view> w = Words(line);
  if (!line.starts_with(kParityEndStart) || w.size() != 8 || w[4] != "of" || w[6] != "CRC32:") {
    return Refuse("end line");
  }
  const auto number = Number(w[3], kMostDataParts * 256);
  const auto total = Number(w[5], kMostDataParts * 256);
  const auto crc = Hex8(w[7]);
  if (!number || !total || !crc) return Refuse("end line");
  if (*number != part_.number || *total != ParityParts(part_.layout)) return Refuse("end line");
  for (const HeaderForm& header : headers_) {
    std::uint32_t whole = Crc32(0, header.text.data(), header.text.size());
    whole = Crc32(whole, "\r\n", 2);
    if (Crc32Combine(whole, rest_crc_, rest_bytes_) != *crc) continue;
    part_.checksum_token = header.checksum_token;
    part_.main_name = header.main_name;
    part_.crc = *crc;
    headers_.clear();
    expect_ = Expect::kNothing;
    return Step::kDone;
  }
  return Refuse("CRC-32 of the part");
}

}  // namespace dovetrax

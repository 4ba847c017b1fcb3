// ParityPartReader: a parity part, header to end line, as a sequence of
// expected lines: the layout, as many data lines as the group has members
// over 12, as many base64 lines as its stripes take, then the end line.
#include "parity/parity_part_reader.h"

#include <algorithm>
#include <optional>

#include "parity/parity_code.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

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

}  // namespace

bool IsParityHeader(std::string_view line) { return line.starts_with(kParityHeaderStart); }

ParityPartReader::Step ParityPartReader::Refuse(std::string_view why) {
  refusal_ = why;
  expect_ = Expect::kNothing;
  part_.stripes.clear();
  part_.stripes.shrink_to_fit();
  return Step::kRefused;
}

void ParityPartReader::Count(const ShortText& line) {
  crc_ = Crc32(crc_, line.data(), line.size());
  crc_ = Crc32(crc_, "\r\n", 2);
}

// === PARITY Dovetrax(tm) ver 7.0 CRC: 0xSUM Parts: N Prg: NAME
ParityPartReader::Step ParityPartReader::Start(const ShortText& header) {
  part_ = ParityPart{};
  crc_ = 0;
  data_lines_ = 0;
  base64_lines_ = 0;
  stripe_filled_ = 0;
  refusal_ = {};
  if (!IsParityHeader(header)) return Refuse("not a parity header");
  const std::vector<std::string_view> words = Words(header.view());
  if (words.size() < 11 || words[7] != "Parts:" || words[9] != "Prg:") return Refuse("header");
  const std::optional<std::uint32_t> parts = Number(words[8], kMostDataParts);
  if (!words[6].starts_with("0x") || !parts || *parts == 0) return Refuse("header");
  part_.checksum_token = words[6];
  part_.data_parts = *parts;
  // The name is the rest of the line after "Prg: ", so that a name with
  // blanks survives.
  const std::size_t name = header.view().find(" Prg: ");
  ShortText rest(header.view().substr(name + 6));
  TrimText(rest);
  if (rest.empty()) return Refuse("header");
  part_.main_name = rest;
  Count(header);
  expect_ = Expect::kLayout;
  return Step::kMore;
}

ParityPartReader::Step ParityPartReader::Take(const ShortText& line) {
  switch (expect_) {
    case Expect::kLayout:
      return TakeLayout(line);
    case Expect::kData:
      return TakeData(line);
    case Expect::kBase64:
      return TakeBase64(line);
    case Expect::kEnd:
      return TakeEnd(line);
    case Expect::kNothing:
      break;
  }
  return Refuse("no part begun");
}

// Layout: S 4 T 3 P 3 G 2 L 57344 Group 1 Stripes 1-3
ParityPartReader::Step ParityPartReader::TakeLayout(const ShortText& line) {
  const std::vector<std::string_view> w = Words(line.view());
  if (w.size() != 15 || w[0] != "Layout:" || w[1] != "S" || w[3] != "T" || w[5] != "P" || w[7] != "G" ||
      w[9] != "L" || w[11] != "Group" || w[13] != "Stripes") {
    return Refuse("layout line");
  }
  ParityLayout& l = part_.layout;
  const auto s = Number(w[2], kParityStripes), t = Number(w[4], kMostParity * kParityStripes),
             p = Number(w[6], kMostParity), g = Number(w[8], kMostDataParts), size = Number(w[10], kLongestBody),
             group = Number(w[12], kMostDataParts);
  const std::size_t dash = w[14].find('-');
  if (!s || !t || !p || !g || !size || !group || dash == std::string_view::npos) return Refuse("layout line");
  const auto first = Number(w[14].substr(0, dash), kMostParity * kParityStripes);
  const auto last = Number(w[14].substr(dash + 1), kMostParity * kParityStripes);
  if (!first || !last) return Refuse("layout line");
  l = ParityLayout{part_.data_parts, *p, *s, *t, *g, *size};
  if (!LayoutHolds(l)) return Refuse("layout does not hold");
  if (*group < 1 || *group > l.groups || *first < 1 || (*first - 1) % l.stripes_per_part != 0) {
    return Refuse("stripes of the layout");
  }
  part_.number = (*first - 1) / l.stripes_per_part * l.groups + *group;
  if (part_.number > ParityParts(l)) return Refuse("stripes of the layout");
  part_.place = PlaceOf(l, part_.number);
  if (*last != part_.place.first_stripe + part_.place.stripe_count) return Refuse("stripes of the layout");
  Count(line);
  // LayoutHolds has bounded the part's stripes by the largest part.
  part_.stripes.assign(std::size_t{part_.place.stripe_count} * StripeLength(l), 0);
  part_.entries.reserve(GroupSize(l, part_.place.group));
  expect_ = Expect::kData;
  return Step::kMore;
}

// Data FIRST: LENGTH CRC LENGTH CRC ...
ParityPartReader::Step ParityPartReader::TakeData(const ShortText& line) {
  const ParityLayout& l = part_.layout;
  const std::uint32_t members = GroupSize(l, part_.place.group);
  const std::uint32_t first = data_lines_ * kEntriesPerDataLine;
  const std::uint32_t count = std::min(kEntriesPerDataLine, members - first);
  const std::vector<std::string_view> w = Words(line.view());
  if (w.size() != 2 + 2 * std::size_t{count} || w[0] != "Data" || !w[1].ends_with(':')) return Refuse("data line");
  const auto part = Number(w[1].substr(0, w[1].size() - 1), kMostDataParts);
  if (!part || *part != MemberPart(l, part_.place.group, first)) return Refuse("data line");
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto length = Number(w[2 + 2 * i], l.longest_body);
    const auto crc = Hex8(w[3 + 2 * i]);
    if (!length || !crc) return Refuse("data line");
    part_.entries.push_back(BodyEntry{*length, *crc});
  }
  Count(line);
  ++data_lines_;
  if (part_.entries.size() == members) expect_ = StripeLength(l) == 0 ? Expect::kEnd : Expect::kBase64;
  return Step::kMore;
}

// The stripes, each a run of base64 lines of 60 characters but its last.
ParityPartReader::Step ParityPartReader::TakeBase64(const ShortText& line) {
  const ParityLayout& l = part_.layout;
  const std::size_t width = StripeLength(l);
  const std::uint32_t per_stripe = StripeBase64Lines(l);
  const std::uint32_t in_stripe = base64_lines_ % per_stripe;
  const std::uint32_t characters = StripeBase64Characters(l);
  const std::size_t expected =
      in_stripe + 1 < per_stripe ? kBase64LineLength : characters - std::size_t{kBase64LineLength} * (per_stripe - 1);
  if (line.size() != expected) return Refuse("base64 line");
  std::uint8_t bytes[kBase64LineLength / 4 * 3];
  const long decoded = DecodeBase64Line(line.view(), bytes);
  const std::size_t want = std::min<std::size_t>(kBase64LineLength / 4 * 3, width - stripe_filled_);
  if (decoded < 0 || static_cast<std::size_t>(decoded) != want) return Refuse("base64 line");
  const std::size_t stripe = base64_lines_ / per_stripe;
  std::copy(bytes, bytes + want, part_.stripes.begin() + static_cast<std::ptrdiff_t>(stripe * width + stripe_filled_));
  stripe_filled_ = in_stripe + 1 < per_stripe ? stripe_filled_ + want : 0;
  Count(line);
  ++base64_lines_;
  if (base64_lines_ == per_stripe * part_.place.stripe_count) expect_ = Expect::kEnd;
  return Step::kMore;
}

// === PARITY END j of M CRC32: CRC
ParityPartReader::Step ParityPartReader::TakeEnd(const ShortText& line) {
  const std::vector<std::string_view> w = Words(line.view());
  if (!line.view().starts_with(kParityEndStart) || w.size() != 8 || w[4] != "of" || w[6] != "CRC32:") {
    return Refuse("end line");
  }
  const auto number = Number(w[3], kMostDataParts * 256);
  const auto total = Number(w[5], kMostDataParts * 256);
  const auto crc = Hex8(w[7]);
  if (!number || !total || !crc) return Refuse("end line");
  if (*number != part_.number || *total != ParityParts(part_.layout)) return Refuse("end line");
  if (*crc != crc_) return Refuse("CRC-32 of the part");
  expect_ = Expect::kNothing;
  return Step::kDone;
}

}  // namespace dovetrax

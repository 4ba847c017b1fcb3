/*
 * Works out which parts of a set a spool holds and whether the missing data parts could be rebuilt
 * from the parity parts. Part numbers travel as a short code after the last comma of a message
 * name, so a file is examined only when its name's code does not read. ReadSetHolding gathers the
 * numbers and the layout note into a SetHolding, whose Rebuildable then needs both. The set key,
 * part code and layout each have a writer and a reader here that must change together, and the
 * readers give nothing or false for text they cannot parse.
 */
#include "jobs/spool_holding.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

namespace dovetrax {

namespace {

// A longer code is replaced by "x", which ReadPartCode refuses, so the numbers then come from the
// file itself.
constexpr std::size_t kLongestCode = 120;

// The separator has to be the one ReadRuns splits at.
std::string Runs(const std::vector<std::uint32_t>& numbers) { return NumberRunsText(numbers, "_"); }

// The whole word must be a decimal number that fits 32 bits: "", "12a", "-1" and "4294967296" all
// give nothing.
std::optional<std::uint32_t> Number(std::string_view word) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || word.empty()) return std::nullopt;
  return value;
}

// "1-3_7" into `numbers`; false when it does not read.
bool ReadRuns(std::string_view text, std::vector<std::uint32_t>& numbers) {
  while (!text.empty()) {
    const std::string_view run = text.substr(0, text.find('_'));
    // Drops the run and its separator; the min covers the last run, which has none. Thus "1-3_7"
    // is read as "1-3", then "7", adding 1, 2, 3 and 7.
    text.remove_prefix(std::min(text.size(), run.size() + 1));
    const std::size_t dash = run.find('-');
    const std::optional<std::uint32_t> first = Number(run.substr(0, dash));
    const std::optional<std::uint32_t> last = dash == std::string_view::npos ? first : Number(run.substr(dash + 1));
    if (!first || !last || *last < *first || *last - *first > kMostParts) return false;
    for (std::uint32_t n = *first; n <= *last; ++n) numbers.push_back(n);
  }
  return true;
}

// The views point into `text`, which must outlive them. A closing newline adds no line, but an
// empty line between newlines counts: "a\n\n" gives "a" and "".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::string_view line = text.substr(0, text.find('\n'));
    lines.push_back(line);
    text.remove_prefix(std::min(text.size(), line.size() + 1));
  }
  return lines;
}

}  // namespace

// Takes its own copy, since it sorts and drops duplicates. With "_" between runs, 7, 2, 1, 3, 3
// becomes "1-3_7"; an empty list gives an empty text.
std::string NumberRunsText(std::vector<std::uint32_t> numbers, std::string_view separator) {
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t end = i;
    while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1) ++end;
    if (!text.empty()) text += separator;
    text += std::to_string(numbers[i]);
    if (end > i) {
      text += '-';
      text += std::to_string(numbers[end]);
    }
    i = end + 1;
  }
  return text;
}

std::string SetKeyText(const SetKey& key) {
  return key.checksum_token.str() + "\n" + std::to_string(key.total_parts) + "\n" + key.name.str() + "\n";
}

std::optional<SetKey> ReadSetKeyText(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  // Exactly three lines are wanted, so a key whose name contains a newline does not read back.
  if (lines.size() != 3) return std::nullopt;
  const std::optional<std::uint32_t> total = Number(lines[1]);
  if (!total || *total < 1 || *total > kMostParts) return std::nullopt;
  return SetKey{ShortText(lines[0]), *total, ShortText(lines[2])};
}

// FNV-1a over the key: 16 hexadecimal digits.
std::string SetIdWord(const std::string& key_text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : key_text) {
    // Without the cast a byte above 127 could be sign-extended where char is signed, and the word
    // would differ between platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  // Sixteen digits and the closing zero.
  char word[17];
  std::snprintf(word, sizeof word, "%016llx", static_cast<unsigned long long>(hash));
  return word;
}

// Parts of other sets in the same list are left out. Data parts 1, 2, 3, 5 and parity part 2 give
// "d1-3_5.p2"; parity part 2 alone gives "p2".
std::string PartCode(const std::vector<CensusPart>& parts, const SetKey& set) {
  std::vector<std::uint32_t> data;
  std::vector<std::uint32_t> parity;
  for (const CensusPart& part : parts) {
    if (part.set == set) (part.parity ? parity : data).push_back(part.number);
  }
  std::string code;
  if (!data.empty()) {
    code = "d";
    code += Runs(data);
  }
  if (!parity.empty()) {
    code += code.empty() ? "p" : ".p";
    code += Runs(parity);
  }
  // The condition covers both tests: a code that is too long and one with no part of this set both
  // become "x".
  return code.size() > kLongestCode || code.empty() ? "x" : code;
}

bool ReadPartCode(std::string_view message_name, std::vector<std::uint32_t>& data,
                  std::vector<std::uint32_t>& parity) {
  // The last comma is the one that counts, so the rest of the name may hold commas too.
  const std::size_t comma = message_name.rfind(',');
  if (comma == std::string_view::npos) return false;
  std::string_view code = message_name.substr(comma + 1);
  if (code.empty() || code == "x") return false;
  while (!code.empty()) {
    const std::string_view token = code.substr(0, code.find('.'));
    code.remove_prefix(std::min(code.size(), token.size() + 1));
    if (token.size() < 2 || (token[0] != 'd' && token[0] != 'p')) return false;
    // On failure, numbers read so far stay in the lists, so a caller has to clear them, as
    // ReadSetHolding does.
    if (!ReadRuns(token.substr(1), token[0] == 'd' ? data : parity)) return false;
  }
  return true;
}

// The order of the six numbers is the order in which ReadLayoutText fills the layout.
std::string LayoutText(const ParityLayout& l) {
  return std::to_string(l.data_parts) + " " + std::to_string(l.parity_shards) + " " + std::to_string(l.stripes) +
         " " + std::to_string(l.stripes_per_part) + " " + std::to_string(l.groups) + " " +
         std::to_string(l.longest_body) + "\n";
}

std::optional<ParityLayout> ReadLayoutText(std::string_view text) {
  std::uint32_t values[6] = {};
  for (std::uint32_t& value : values) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const std::string_view word = text.substr(0, text.find_first_of(" \n"));
    const std::optional<std::uint32_t> number = Number(word);
    if (!number) return std::nullopt;
    value = *number;
    // Only the word is removed, and the loop skips spaces but not newlines. A line with fewer than
    // six numbers therefore yields an empty word at its end and is refused.
    text.remove_prefix(word.size());
  }
  const ParityLayout layout{values[0], values[1], values[2], values[3], values[4], values[5]};
  // Six readable numbers are not enough: LayoutHolds must accept them before Rebuildable
  // calculates with the layout.
  if (!LayoutHolds(layout)) return std::nullopt;
  return layout;
}

void SetHolding::AddData(std::uint32_t number) {
  // `data` is indexed by the part number itself, from 1 to total; numbers outside that range are
  // ignored.
  if (number >= 1 && number <= total) data[number] = true;
}

void SetHolding::AddParity(std::uint32_t number) {
  // Keeps the list sorted and free of duplicates. A part held in two messages must count once, or
  // Rebuildable would count its stripes twice.
  const auto at = std::lower_bound(parity.begin(), parity.end(), number);
  if (at == parity.end() || *at != number) parity.insert(at, number);
}

std::vector<std::uint32_t> SetHolding::Missing() const {
  std::vector<std::uint32_t> missing;
  for (std::uint32_t i = 1; i <= total; ++i) {
    if (!data[i]) missing.push_back(i);
  }
  return missing;
}

bool SetHolding::Rebuildable() const {
  const std::vector<std::uint32_t> missing = Missing();
  // A complete set needs no layout, so this comes before the layout is asked for.
  if (missing.empty()) return true;
  if (!layout || layout->data_parts != total) return false;
  const ParityLayout& l = *layout;
  std::map<std::uint32_t, std::uint32_t> lost;  // by group
  for (const std::uint32_t part : missing) ++lost[GroupOf(l, part)];
  // Parity stripes held, by group and stripe position.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> held;
  const std::uint32_t parts = ParityParts(l);
  for (const std::uint32_t j : parity) {
    // AddParity takes any number, so those the layout does not have are passed over here.
    if (j < 1 || j > parts) continue;
    const ParityPlace place = PlaceOf(l, j);
    for (std::uint32_t q = place.first_stripe; q < place.first_stripe + place.stripe_count; ++q) {
      // Stripes run on past one row of positions, hence the remainder: with 4 stripes, a part
      // holding stripes 3, 4 and 5 counts at positions 3, 0 and 1.
      ++held[{place.group, q % l.stripes}];
    }
  }
  for (const auto& [group, count] : lost) {
    for (std::uint32_t position = 0; position < l.stripes; ++position) {
      const auto it = held.find({group, position});
      // Each lost part of a group lacks a stripe at each position, so two lost parts need two
      // parity stripes at all of them. One position that falls short makes the set not
      // rebuildable.
      if (it == held.end() || it->second < count) return false;
    }
  }
  return true;
}

SetHolding ReadSetHolding(JobState& state, const Spool& spool, const std::string& id, const SetKey& key) {
  SetHolding holding(key.total_parts);
  for (const std::string& name : spool.MessageNames(id)) {
    std::vector<std::uint32_t> data;
    std::vector<std::uint32_t> parity;
    // The lists are cleared before the census so that half-read numbers do not count. The census
    // keeps only parts whose set equals `key`; if it gives nothing, the message adds no parts.
    if (!ReadPartCode(name, data, parity)) {
      data.clear();
      parity.clear();
      if (const auto parts = CensusOfFile(state, ShortText(spool.MessagePath(id, name)))) {
        for (const CensusPart& part : *parts) {
          if (part.set == key) (part.parity ? parity : data).push_back(part.number);
        }
      }
    }
    for (const std::uint32_t n : data) holding.AddData(n);
    for (const std::uint32_t n : parity) holding.AddParity(n);
  }
  // A missing or unreadable note leaves the layout empty, and Rebuildable is then true only if no
  // data part is missing.
  if (const std::optional<std::string> layout = spool.ReadNote(id, "layout")) holding.layout = ReadLayoutText(*layout);
  return holding;
}

}  // namespace dovetrax

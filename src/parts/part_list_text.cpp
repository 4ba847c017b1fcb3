// Wording of the part lists; see part_list_text.h.
#include "parts/part_list_text.h"

#include <string>

#include "text/decimal_text.h"

namespace dovetrax {

namespace {

constexpr std::string_view kTag = "DOVETRAX: ";
constexpr std::string_view kCut = ", ...";

// The head, the items joined by ", " as far as they fit in `width` with the
// tail after them, and the tail.
ShortText Listed(std::string_view head, const std::vector<std::string>& items, std::string_view tail,
                 std::size_t width) {
  std::string text(kTag);
  text += head;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string piece = (i == 0 ? "" : ", ") + items[i];
    const bool last = i + 1 == items.size();
    const std::size_t room = last ? tail.size() : kCut.size() + tail.size();
    if (text.size() + piece.size() + room > width) {
      text += i == 0 ? kCut.substr(2) : kCut;
      break;
    }
    text += piece;
  }
  text += tail;
  return ShortText(std::string_view(text).substr(0, width));
}

std::string PartNamed(const NamedPart& part) {
  return part.file.str() + " (part " + DecimalText(part.number).str() + ")";
}

// Part numbers as runs: "3", "7-9".
std::vector<std::string> Runs(const std::vector<std::uint32_t>& parts) {
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < parts.size();) {
    std::size_t j = i;
    while (j + 1 < parts.size() && parts[j + 1] == parts[j] + 1) ++j;
    std::string run = DecimalText(parts[i]).str();
    if (j > i) run += "-" + DecimalText(parts[j]).str();
    runs.push_back(run);
    i = j + 1;
  }
  return runs;
}

std::string PartsWord(const std::vector<std::uint32_t>& parts) { return parts.size() == 1 ? "part " : "parts "; }

}  // namespace

ShortText MissingPartsText(const std::vector<std::uint32_t>& missing, std::uint32_t total, std::size_t width) {
  return LostPartsText(missing, {}, total, 0, width);
}

ShortText LostPartsText(const std::vector<std::uint32_t>& missing, const std::vector<std::uint32_t>& damaged,
                        std::uint32_t total, std::uint32_t needed, std::size_t width) {
  // The damaged parts follow the missing ones as items of the same list,
  // the first of them with its own words.
  std::vector<std::string> items = Runs(missing);
  std::vector<std::string> damaged_runs = Runs(damaged);
  std::string head = "missing " + PartsWord(missing);
  if (missing.empty() && !damaged.empty()) {
    head = "damaged " + PartsWord(damaged);
  } else if (!damaged_runs.empty()) {
    damaged_runs.front() = "damaged " + PartsWord(damaged) + damaged_runs.front();
  }
  items.insert(items.end(), damaged_runs.begin(), damaged_runs.end());
  const std::string of = " of " + DecimalText(total).str();
  if (needed == 0) return Listed(head, items, of, width);
  const std::string count = "; " + DecimalText(needed).str() + " more ";
  const std::string tail = of + count + (needed == 1 ? "parity part needed" : "parity parts needed");
  // Where the whole tail would leave no room for a first number, a short
  // one says the same.
  const std::size_t first = items.empty() ? 0 : items.front().size();
  if (kTag.size() + head.size() + first + kCut.size() + tail.size() > width) {
    return Listed(head, items, of + count + "needed", width);
  }
  return Listed(head, items, tail, width);
}

ShortText DamagedPartsText(const std::vector<NamedPart>& parts, std::size_t width) {
  std::vector<std::string> items;
  for (const NamedPart& part : parts) items.push_back(PartNamed(part));
  return Listed("damaged: ", items, "", width);
}

ShortText SecondCopiesText(const std::vector<NamedPart>& parts, std::size_t width) {
  std::vector<std::string> items;
  for (const NamedPart& part : parts) items.push_back(PartNamed(part));
  return Listed("differing copy left out: ", items, "", width);
}

ShortText RebuiltPartsText(const std::vector<std::uint32_t>& parts, std::size_t width) {
  return Listed("rebuilt " + PartsWord(parts), Runs(parts), " from parity", width);
}

ShortText ParityLeftOutText(const std::vector<ShortText>& files, std::size_t width) {
  std::vector<std::string> items;
  for (const ShortText& file : files) items.push_back(file.str());
  return Listed("parity of another text left out: ", items, "", width);
}

}  // namespace dovetrax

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

}  // namespace

ShortText MissingPartsText(const std::vector<std::uint32_t>& missing, std::uint32_t total, std::size_t width) {
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < missing.size();) {
    std::size_t j = i;
    while (j + 1 < missing.size() && missing[j + 1] == missing[j] + 1) ++j;
    std::string run = DecimalText(missing[i]).str();
    if (j > i) run += "-" + DecimalText(missing[j]).str();
    runs.push_back(run);
    i = j + 1;
  }
  const std::string head = missing.size() == 1 ? "missing part " : "missing parts ";
  return Listed(head, runs, " of " + DecimalText(total).str(), width);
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

}  // namespace dovetrax

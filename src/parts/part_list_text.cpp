// Wording of the part lists; see part_list_text.h.
#include "parts/part_list_text.h"

#include <algorithm>
#include <string>

#include "text/decimal_text.h"

namespace dovetrax {

namespace {

constexpr std::string_view kTag = "DOVETRAX: ";
constexpr std::string_view kMore = "...";
constexpr std::string_view kJoin = ", ";

std::string Decimal(std::uint64_t n) { return DecimalText(n).str(); }

// Part numbers as runs: "3", "7-9".
std::vector<std::string> Runs(const std::vector<std::uint32_t>& parts) {
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < parts.size();) {
    std::size_t j = i;
    while (j + 1 < parts.size() && parts[j + 1] == parts[j] + 1) ++j;
    std::string run = Decimal(parts[i]);
    if (j > i) {
      run += '-';
      run += Decimal(parts[j]);
    }
    runs.push_back(run);
    i = j + 1;
  }
  return runs;
}

std::string PartsWord(std::size_t count) { return count == 1 ? "part " : "parts "; }

// " of 24", or nothing when the set's size is not known.
std::string Of(std::uint32_t total) { return total == 0 ? std::string() : " of " + Decimal(total); }

// Sorted first, because unique drops only neighbouring repeats and Runs needs ascending numbers.
// Files of parts 7, 4 and 7 give 4, 7, so a part that came in two files counts once.
std::vector<std::uint32_t> NumbersOf(const std::vector<NamedPart>& parts) {
  std::vector<std::uint32_t> numbers;
  for (const NamedPart& part : parts) numbers.push_back(part.number);
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

ShortText CutTo(const std::string& text, std::size_t width) {
  return ShortText(std::string_view(text).substr(0, std::min(width, ShortText::kMaxLength)));
}

}  // namespace

// Written out because instead_ is a unique_ptr: the line held there is copied too, so no two lines
// share one. A new field has to be added to this list, or copies, and with them Drawn and Fitted,
// lose it.
PartsLine::PartsLine(const PartsLine& other)
    : kind_(other.kind_),
      head_(other.head_),
      tail_(other.tail_),
      counted_head_(other.counted_head_),
      counted_tail_(other.counted_tail_),
      needed_(other.needed_),
      short_needed_(other.short_needed_),
      items_(other.items_),
      instead_(other.instead_ ? std::make_unique<PartsLine>(*other.instead_) : nullptr) {}

PartsLine& PartsLine::operator=(const PartsLine& other) {
  // The temporary makes the inner assignment the moving one, so this does not call itself, and a
  // copy that throws leaves the old line as it was.
  if (this != &other) *this = PartsLine(other);
  return *this;
}

PartsLine::~PartsLine() = default;

std::string PartsLine::Whole() const {
  std::string text(kTag);
  text += head_;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) text += kJoin;
    text += items_[i].name + items_[i].rest;
  }
  return text + tail_ + needed_;
}

// Names are drawn apart from the rest of their items, so that NameCut later cuts the name as it is
// shown. The tag, the joins and the words on needed parity are left as they are.
PartsLine PartsLine::Drawn(Shown shown) const {
  PartsLine drawn(*this);
  for (std::string* piece : {&drawn.head_, &drawn.tail_, &drawn.counted_head_, &drawn.counted_tail_}) {
    *piece = shown(*piece);
  }
  for (Item& item : drawn.items_) {
    item.name = shown(item.name);
    item.rest = shown(item.rest);
  }
  if (instead_) drawn.instead_ = std::make_unique<PartsLine>(instead_->Drawn(shown));
  return drawn;
}

// Tries the fullest wording first: whole, then with the shorter words on needed parity, then a
// single name without its start, then counted. Drawing comes before any measuring, and the null
// passed on keeps the pieces from being drawn twice.
ShortText PartsLine::Fitted(std::size_t width, Shown shown) const {
  if (shown != nullptr) return Drawn(shown).Fitted(width, nullptr);
  const std::string whole = Whole();
  if (whole.size() <= width) return ShortText(whole);
  // With parts 4 and 6 of 24 damaged and one parity part needed, the whole line takes 61
  // characters and this one 49, so a width of 50 still names every part without counting.
  if (!short_needed_.empty()) {
    PartsLine shorter(*this);
    shorter.needed_ = short_needed_;
    const std::string text = shorter.Whole();
    if (text.size() <= width) return ShortText(text);
  }
  // Items that are numbers have an empty name and never come here, since a number without its
  // start would tell another part.
  if (items_.size() == 1 && !items_.front().name.empty()) {
    const ShortText cut = NameCut(width);
    if (!cut.empty()) return cut;
  }
  std::size_t told = 0;
  const ShortText counted = Counted(width, told);
  // Names of which not one fits are told by their part numbers.
  if (instead_ && told == 0) return instead_->Fitted(width);
  return counted;
}

// The one item's name without its start, as much of its end as fits after
// "...": empty when not even one character of it would.
ShortText PartsLine::NameCut(std::size_t width) const {
  const Item& item = items_.front();
  const std::size_t fixed = kTag.size() + head_.size() + kMore.size() + item.rest.size() + tail_.size() + needed_.size();
  // Also keeps the unsigned subtraction below from wrapping. For "damaged: " and " (part 4)" the
  // fixed pieces take 10 + 9 + 3 + 9 = 31 characters: a width of 40 keeps the last nine of the
  // name, a width of 31 none.
  if (fixed >= width) return ShortText();
  const std::size_t keep = std::min(width - fixed, item.name.size());
  return ShortText(std::string(kTag) + head_ + std::string(kMore) + item.name.substr(item.name.size() - keep) +
                   item.rest + tail_ + needed_);
}

// The count first, then the items as far as they fit, then "..."; `told`
// is how many items it holds.
ShortText PartsLine::Counted(std::size_t width, std::size_t& told) const {
  std::string needed = needed_;
  const std::size_t least = kTag.size() + counted_head_.size() + kMore.size() + counted_tail_.size();
  // The shorter words are taken only when the long ones would not fit even with no item told.
  if (least + needed.size() > width) needed = short_needed_;
  const std::string end = counted_tail_ + needed;
  std::string text(kTag);
  text += counted_head_;
  std::size_t shown_items = 0;
  for (; shown_items < items_.size(); ++shown_items) {
    const Item& item = items_[shown_items];
    const std::string piece = (shown_items == 0 ? "" : std::string(kJoin)) + item.name + item.rest;
    const bool last = shown_items + 1 == items_.size();
    // Every item but the last must leave room for ", ..." as well, so that the dots still fit when
    // the next item does not. After the last item no dots follow.
    const std::size_t room = last ? end.size() : kJoin.size() + kMore.size() + end.size();
    if (text.size() + piece.size() + room > width) break;
    text += piece;
  }
  if (shown_items < items_.size()) text += std::string(shown_items == 0 ? "" : kJoin) + std::string(kMore);
  told = shown_items;
  // The cut takes effect only when the head, the dots and the end are by themselves too wide.
  return CutTo(text + end, width);
}

// Both lists go to Runs as they come, so they must be ascending and without repeats. The singular
// or plural word follows the number of parts, not of runs: 7-9 is "parts".
PartsLine PartsLine::Lost(const std::vector<std::uint32_t>& missing, const std::vector<std::uint32_t>& damaged,
                          std::uint32_t total, std::uint32_t needed) {
  PartsLine line(Kind::kLost);
  // The damaged parts follow the missing ones as items of the same list,
  // the first of them with its own words.
  std::vector<std::string> damaged_runs = Runs(damaged);
  if (missing.empty()) {
    line.head_ = "damaged " + PartsWord(damaged.size());
    line.counted_head_ = "damaged " + Decimal(damaged.size()) + Of(total) + ": ";
  } else {
    line.head_ = "missing " + PartsWord(missing.size());
    line.counted_head_ = "missing " + Decimal(missing.size());
    if (!damaged.empty()) {
      // The words go into the first damaged run because one head serves both lists. Missing 2 and
      // damaged 4, 6 become the items "2", "damaged parts 4" and "6", and the counted head reads
      // "missing 1, damaged 2 of 24: ".
      damaged_runs.front() = "damaged " + PartsWord(damaged.size()) + damaged_runs.front();
      line.counted_head_ += ", damaged " + Decimal(damaged.size());
    }
    line.counted_head_ += Of(total) + ": ";
  }
  for (const std::string& run : Runs(missing)) line.items_.push_back(Item{"", run});
  for (const std::string& run : damaged_runs) line.items_.push_back(Item{"", run});
  line.tail_ = Of(total);
  // At 0 both wordings stay empty, and the empty short one makes Fitted pass over its second try.
  if (needed > 0) {
    line.needed_ = "; " + Decimal(needed) + (needed == 1 ? " more parity part needed" : " more parity parts needed");
    line.short_needed_ = "; " + Decimal(needed) + " more needed";
  }
  return line;
}

PartsLine PartsLine::DamagedFiles(const std::vector<NamedPart>& parts, std::uint32_t total) {
  PartsLine line(Kind::kDamagedFiles);
  line.head_ = "damaged: ";
  line.counted_head_ = "damaged " + Decimal(parts.size()) + Of(total) + ": ";
  for (const NamedPart& part : parts) line.items_.push_back(Item{part.file.str(), " (part " + Decimal(part.number) + ")"});
  // A single file needs no line of numbers, as NameCut can shorten its name.
  if (parts.size() > 1) {
    PartsLine numbers = Lost({}, NumbersOf(parts), total, 0);
    // Lost has marked the line as kLost, but it still tells of damaged files.
    numbers.kind_ = Kind::kDamagedFiles;
    line.instead_ = std::make_unique<PartsLine>(std::move(numbers));
  }
  return line;
}

PartsLine PartsLine::SecondCopies(const std::vector<NamedPart>& parts, std::uint32_t total) {
  PartsLine line(Kind::kLeftOut);
  // all_of is true for an empty list, hence the first test. One copy not marked damaged makes the
  // whole line say "differing".
  const bool damaged = !parts.empty() && std::all_of(parts.begin(), parts.end(), [](const NamedPart& part) {
    return part.damaged;
  });
  const std::string kind = damaged ? "damaged" : "differing";
  line.head_ = kind + (parts.size() == 1 ? " copy left out: " : " copies left out: ");
  line.counted_head_ = Decimal(parts.size()) + " " + kind + " copies left out: ";
  for (const NamedPart& part : parts) line.items_.push_back(Item{part.file.str(), " (part " + Decimal(part.number) + ")"});
  if (parts.size() > 1) {
    // Copies are counted by part here, not by file: two left-out copies of part 4 read "copies of
    // part 4".
    const std::vector<std::uint32_t> numbers = NumbersOf(parts);
    PartsLine instead(Kind::kLeftOut);
    instead.head_ = kind + " copies of " + PartsWord(numbers.size());
    instead.tail_ = Of(total) + " left out";
    instead.counted_head_ = kind + " copies of " + Decimal(numbers.size()) + Of(total) + " left out: ";
    for (const std::string& run : Runs(numbers)) instead.items_.push_back(Item{"", run});
    line.instead_ = std::make_unique<PartsLine>(std::move(instead));
  }
  return line;
}

// Only file names are given, so there are no part numbers to fall back on: where no name fits, the
// count and "..." remain.
PartsLine PartsLine::ParityLeftOut(const std::vector<ShortText>& files) {
  PartsLine line(Kind::kParityLeftOut);
  line.head_ = "parity of another text left out: ";
  line.counted_head_ = "parity of another text left out, " + Decimal(files.size()) + " files: ";
  for (const ShortText& file : files) line.items_.push_back(Item{file.str(), ""});
  return line;
}

// The set's size is told only in the counted wording: 3, 7, 8, 9 of 24 give "rebuilt parts 3, 7-9
// from parity" whole and "rebuilt 4 of 24 from parity: " before the items when counted.
PartsLine PartsLine::Rebuilt(const std::vector<std::uint32_t>& parts, std::uint32_t total) {
  PartsLine line(Kind::kRebuilt);
  line.head_ = "rebuilt " + PartsWord(parts.size());
  line.tail_ = " from parity";
  line.counted_head_ = "rebuilt " + Decimal(parts.size()) + Of(total) + " from parity: ";
  for (const std::string& run : Runs(parts)) line.items_.push_back(Item{"", run});
  return line;
}

ShortText MissingPartsText(const std::vector<std::uint32_t>& missing, std::uint32_t total, std::size_t width) {
  return PartsLine::Lost(missing, {}, total, 0).Fitted(width);
}

ShortText LostPartsText(const std::vector<std::uint32_t>& missing, const std::vector<std::uint32_t>& damaged,
                        std::uint32_t total, std::uint32_t needed, std::size_t width) {
  return PartsLine::Lost(missing, damaged, total, needed).Fitted(width);
}

// The total of 0 stands for a size not known, so no " of N" is written; the same holds for the
// second copies and the rebuilt parts below.
ShortText DamagedPartsText(const std::vector<NamedPart>& parts, std::size_t width) {
  return PartsLine::DamagedFiles(parts, 0).Fitted(width);
}

ShortText SecondCopiesText(const std::vector<NamedPart>& parts, std::size_t width) {
  return PartsLine::SecondCopies(parts, 0).Fitted(width);
}

ShortText RebuiltPartsText(const std::vector<std::uint32_t>& parts, std::size_t width) {
  return PartsLine::Rebuilt(parts, 0).Fitted(width);
}

ShortText ParityLeftOutText(const std::vector<ShortText>& files, std::size_t width) {
  return PartsLine::ParityLeftOut(files).Fitted(width);
}

}  // namespace dovetrax

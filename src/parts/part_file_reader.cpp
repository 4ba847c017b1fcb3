// Reading a part file into events; see part_file_reader.h. A header is
// written as "=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: N Bytes." and
// a trailer as "=== Dovetrax(tm) ver 7.0 CRC: 0xC Part: I of N Prg: NAME":
// a line is joined to one of them only when the words then stand where the
// writer puts them.
#include "parts/part_file_reader.h"

#include <array>

#include "parts/trailer_fields.h"
#include "text/ascii_case.h"

namespace dovetrax {

namespace {

constexpr std::uint8_t kMostTrailerJoins = 3;
// A trailer broken before its checksum is no trailer to join: even a wrap
// at 40 columns leaves that much.
constexpr std::size_t kFewestHeldTrailerWords = 6;
constexpr std::size_t kTrailerNameWord = 12;
constexpr std::size_t kHeaderWords = 10;
constexpr std::size_t kLookedAtWords = 12;

struct Words {
  std::array<std::string_view, kLookedAtWords> word;
  std::size_t count = 0;  // up to kLookedAtWords
};

Words SplitWords(std::string_view text) {
  Words words;
  std::size_t at = 0;
  while (words.count < kLookedAtWords) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at == text.size()) break;
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ') ++at;
    words.word[words.count++] = text.substr(start, at - start);
  }
  return words;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// Word `place` (from 1) is `expected`, or the text ends before it.
bool WordFits(const Words& words, std::size_t place, std::string_view expected) {
  return words.count < place || SameWord(words.word[place - 1], expected);
}

bool FitsTrailer(const Words& words) {
  return WordFits(words, 5, "CRC:") && WordFits(words, 7, "Part:") && WordFits(words, 9, "of") &&
         WordFits(words, 11, "Prg:");
}

bool HeaderWhole(std::string_view text) {
  const Words words = SplitWords(text);
  if (words.count < kHeaderWords || !SameWord(words.word[6], "File") || !SameWord(words.word[7], "Size:") ||
      !SameWord(words.word[9], "Bytes.")) {
    return false;
  }
  const std::string_view size = words.word[8];
  for (const char c : size) {
    if (c < '0' || c > '9') return false;
  }
  return !size.empty();
}

// A line that can be the rest of a broken line: a mail client's wrap
// leaves no blank before it, and a line of equal signs begins a line of
// its own.
bool CanContinue(std::string_view line) {
  return !line.empty() && line[0] != ' ' && line[0] != '\t' && !line.starts_with("===");
}

ShortText Unpadded(const ShortText& line) {
  std::string_view text = line.view();
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return ShortText(text);
}

}  // namespace

void PartFileReader::StartFile() {
  reader_.StartFile();
  mender_.Drop();
  trailer_.reset();
  header_cut_ = false;
}

bool PartFileReader::Take(ShortText& line) {
  if (trailer_ && TakeHeld(line)) return true;
  const PartReader::LineKind kind = reader_.Take(line);
  if (reader_.dropped_part()) {
    mender_.Drop();
    header_cut_ = false;
    events_.NoPart();
  }
  switch (kind) {
    case PartReader::LineKind::kHeader: {
      mender_.StartPart(events_.FirstLineGuess());
      ShortText header = line;
      reader_.TakePrefix(header);
      events_.PartStarts(header);
      header_cut_ = !HeaderWhole(header.view());
      if (header_cut_) header_ = Unpadded(header);
      return true;
    }
    case PartReader::LineKind::kBody:
      if (header_cut_) {
        header_cut_ = false;
        if (CanContinue(line.view()) && HeaderWhole((header_ + " " + Unpadded(line)).view())) return true;
      }
      return mender_.Push(line.view());
    case PartReader::LineKind::kTrailer:
      header_cut_ = false;
      if (!mender_.EndPart()) return false;
      HoldOrEnd(Unpadded(line));
      return true;
    case PartReader::LineKind::kIgnored:
      events_.Outside(line);
      return true;
  }
  return true;
}

bool PartFileReader::Finish() {
  EndHeld();
  if (!reader_.inside_part()) return true;
  return mender_.EndPart();
}

// A trailer short of its name, or whose name stops at a blank where the
// set's name goes on, waits for the next line.
void PartFileReader::HoldOrEnd(const ShortText& trailer) {
  trailer_joins_ = 0;
  const Words words = SplitWords(trailer.view());
  const ShortText set = events_.SetName();
  const ShortText name = RestAfterWord(trailer, kTrailerNameWord - 1);
  const bool name_goes_on = words.count >= kTrailerNameWord && set.size() > name.size() &&
                            set.view().starts_with(name.view()) && set[name.size()] == ' ';
  if (words.count >= kFewestHeldTrailerWords && FitsTrailer(words) &&
      (words.count < kTrailerNameWord || name_goes_on)) {
    trailer_ = trailer;
    return;
  }
  events_.PartEnds(trailer);
}

// The line after a held trailer: true when it was the trailer's rest.
bool PartFileReader::TakeHeld(ShortText& line) {
  ShortText rest = line;
  if (!reader_.TakePrefix(rest) || !CanContinue(rest.view())) {
    EndHeld();
    return false;
  }
  const ShortText joined = *trailer_ + " " + Unpadded(rest);
  const Words words = SplitWords(joined.view());
  bool joins = false;
  bool whole = false;
  if (SplitWords(trailer_->view()).count < kTrailerNameWord) {
    joins = FitsTrailer(words);
    whole = words.count >= kTrailerNameWord;
  } else {
    const ShortText set = events_.SetName();
    const ShortText name = RestAfterWord(joined, kTrailerNameWord - 1);
    joins = set.view().starts_with(name.view()) && (set.size() == name.size() || set[name.size()] == ' ');
    whole = set.size() == name.size();
  }
  if (!joins) {
    EndHeld();
    return false;
  }
  *trailer_ = joined;
  ++trailer_joins_;
  if (whole || trailer_joins_ >= kMostTrailerJoins) {
    // A name cut at a blank is still the set's name only if it goes on.
    if (whole && words.count >= kTrailerNameWord) {
      const ShortText held = *trailer_;
      trailer_.reset();
      HoldOrEnd(held);
    } else {
      EndHeld();
    }
  }
  return true;
}

void PartFileReader::EndHeld() {
  if (!trailer_) return;
  const ShortText trailer = *trailer_;
  trailer_.reset();
  events_.PartEnds(trailer);
}

}  // namespace dovetrax

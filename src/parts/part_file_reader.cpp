// Reading a part file into events; see part_file_reader.h. A header is
// written as "=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: N Bytes." and
// a trailer as "=== Dovetrax(tm) ver 7.0 CRC: 0xC Part: I of N Prg: NAME":
// a line is joined to one of them only when the words then stand where the
// writer puts them.
#include "parts/part_file_reader.h"

#include <array>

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

// What every whole header ends in; a header that does not may have been
// cut by a wrap.
bool EndsLikeAHeader(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text.ends_with("Bytes.");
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

bool Padded(const ShortText& line) { return !line.empty() && (line.back() == ' ' || line.back() == '\t'); }

// The name of a trailer of at least twelve words: all from the twelfth
// on, without trailing blanks.
std::string_view NameOf(std::string_view trailer, const Words& words) {
  std::string_view name = trailer.substr(static_cast<std::size_t>(words.word[kTrailerNameWord - 1].data() - trailer.data()));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  return name;
}

// The set's name goes on past the name, at a blank.
bool GoesOn(std::string_view set, std::string_view name) {
  return set.size() > name.size() && set.starts_with(name) && set[name.size()] == ' ';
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
    // A part still waiting for the rest of its header was never begun.
    if (!header_cut_) events_.NoPart();
    header_cut_ = false;
  }
  switch (kind) {
    case PartReader::LineKind::kHeader: {
      mender_.StartPart(events_.FirstLineGuess());
      ShortText header = line;
      if (reader_.prefixed()) reader_.TakePrefix(header);
      // A header cut before its size waits for the line that may be the
      // rest of it.
      header_cut_ = !EndsLikeAHeader(header.view());
      if (header_cut_) {
        header_ = Unpadded(header);
      } else {
        events_.PartStarts(header);
      }
      return true;
    }
    case PartReader::LineKind::kBody:
      if (header_cut_) {
        header_cut_ = false;
        const ShortText joined = header_ + " " + Unpadded(line);
        const bool rest = CanContinue(line.view()) && HeaderWhole(joined.view());
        events_.PartStarts(rest ? joined : header_);
        if (rest) return true;
      }
      return mender_.Push(line.view());
    case PartReader::LineKind::kTrailer:
      StartCutHeader();
      if (!mender_.EndPart()) return false;
      HoldOrEnd(Padded(line) ? Unpadded(line) : line);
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
  StartCutHeader();
  return mender_.EndPart();
}

// A part whose header was cut begins with that header as it came.
void PartFileReader::StartCutHeader() {
  if (!header_cut_) return;
  header_cut_ = false;
  events_.PartStarts(header_);
}

// A trailer short of its name, or whose name stops at a blank where the
// set's name goes on, waits for the next line.
void PartFileReader::HoldOrEnd(const ShortText& trailer) {
  trailer_joins_ = 0;
  const Words words = SplitWords(trailer.view());
  bool held = words.count >= kFewestHeldTrailerWords && FitsTrailer(words);
  if (held && words.count >= kTrailerNameWord) held = GoesOn(events_.SetName().view(), NameOf(trailer.view(), words));
  if (held) {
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
    const std::string_view name = NameOf(joined.view(), words);
    whole = set.view() == name;
    joins = whole || GoesOn(set.view(), name);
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

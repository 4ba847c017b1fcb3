// The lines that name parts of a set: which are missing or damaged and how
// many more parity parts a rebuild needs, which part files hold damaged
// lines, which part came a second time unlike the first, which parity was
// left out, which parts parity rebuilt. A line is told whole where it has
// the room ("DOVETRAX: missing parts 2, 4-5 of 7"), and the command line
// always tells it whole. Where the room is short, the count comes first and
// then as many numbers as fit, then "..." ("DOVETRAX: missing 40 of 96: 2-3,
// 5, 8, 10-12, ..."); what a rebuild still needs stays whole after them. No
// number and no name is ever cut in half: a single name too long for its
// line loses its start ("DOVETRAX: damaged: ...ation_italy_1.!4 (part 4)"),
// since its end tells the part file, and names of which not even one fits
// counted are told by their part numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/short_text.h"

namespace dovetrax {

// A part and the file it came in; for a copy left out, whether it was
// left out as damaged (its lines fail their checks, the copy used passes).
struct NamedPart {
  ShortText file;
  std::uint32_t number = 0;
  bool damaged = false;
};

class PartsLine {
 public:
  // What a line tells, from the most urgent to the least: what is lost
  // first, then what parity made good, then what was passed over.
  enum class Kind : std::uint8_t {
    kLost,           // missing or damaged parts by number, and what a rebuild needs
    kDamagedFiles,   // the part files that hold damaged lines
    kRebuilt,        // parts rebuilt from parity
    kLeftOut,        // differing second copies left out
    kParityLeftOut,  // parity of another text left out
  };
  // How a piece of the line is drawn where it is shown; its length there
  // is what counts against the width (a name in UTF-8 takes one cell a
  // character on the screen).
  using Shown = std::string (*)(std::string_view);

  Kind kind() const { return kind_; }
  // Every item, however long.
  std::string Whole() const;
  // At most `width` characters, as drawn by `shown` (as it is when null).
  ShortText Fitted(std::size_t width, Shown shown = nullptr) const;

  // "DOVETRAX: missing parts 3, 7-9 of 24"; missing and damaged parts
  // counted apart, and how many more parity parts a rebuild needs (nothing
  // said when 0): "DOVETRAX: damaged parts 4, 6, 9, 11 of 24; 1 more parity
  // part needed", "DOVETRAX: missing part 2, damaged parts 4, 6 of 24; 2
  // more parity parts needed".
  static PartsLine Lost(const std::vector<std::uint32_t>& missing, const std::vector<std::uint32_t>& damaged,
                        std::uint32_t total, std::uint32_t needed);
  // "DOVETRAX: damaged: DEMO.!4 (part 4), DEMO.!1 (part 7)".
  static PartsLine DamagedFiles(const std::vector<NamedPart>& parts, std::uint32_t total);
  // "DOVETRAX: differing copy left out: DEMO.!7 (part 4)"; "damaged copy
  // left out" when every copy named failed its checks and the copy used
  // passed them.
  static PartsLine SecondCopies(const std::vector<NamedPart>& parts, std::uint32_t total);
  // "DOVETRAX: parity of another text left out: DATA.!P1, DATA.!P3".
  static PartsLine ParityLeftOut(const std::vector<ShortText>& files);
  // "DOVETRAX: rebuilt part 4 from parity", "DOVETRAX: rebuilt parts 3,
  // 7-9 from parity".
  static PartsLine Rebuilt(const std::vector<std::uint32_t>& parts, std::uint32_t total);

  PartsLine(const PartsLine& other);
  PartsLine& operator=(const PartsLine& other);
  PartsLine(PartsLine&&) noexcept = default;
  PartsLine& operator=(PartsLine&&) noexcept = default;
  ~PartsLine();

 private:
  // An item of the list; a name, where it holds one, may lose its start.
  struct Item {
    std::string name;  // empty: none
    std::string rest;  // after the name: " (part 4)", or the whole item
  };

  explicit PartsLine(Kind kind) : kind_(kind) {}
  // A copy with every piece as `shown` draws it.
  PartsLine Drawn(Shown shown) const;
  ShortText Counted(std::size_t width, std::size_t& told) const;
  ShortText NameCut(std::size_t width) const;

  Kind kind_;
  std::string head_;          // before the items, told whole: "missing parts "
  std::string tail_;          // after them: " of 96"
  std::string counted_head_;  // before the items, told counted: "missing 40 of 96: "
  std::string counted_tail_;  // after them and the "...", told counted
  std::string needed_;        // at the end of either: "; 1 more parity part needed"
  std::string short_needed_;  // the same in fewer words: "; 1 more needed"
  std::vector<Item> items_;
  // Told in its stead where the names do not fit (part numbers for names).
  std::unique_ptr<PartsLine> instead_;
};

// The same lines as texts, whole up to `width`.
ShortText MissingPartsText(const std::vector<std::uint32_t>& missing, std::uint32_t total, std::size_t width);
ShortText LostPartsText(const std::vector<std::uint32_t>& missing, const std::vector<std::uint32_t>& damaged,
                        std::uint32_t total, std::uint32_t needed, std::size_t width);
ShortText DamagedPartsText(const std::vector<NamedPart>& parts, std::size_t width);
ShortText SecondCopiesText(const std::vector<NamedPart>& parts, std::size_t width);
ShortText RebuiltPartsText(const std::vector<std::uint32_t>& parts, std::size_t width);
ShortText ParityLeftOutText(const std::vector<ShortText>& files, std::size_t width);

}  // namespace dovetrax

// The body lines of a part put back into the form they were written in,
// where a transport changed them on the way: a terminal capture pads lines
// with blanks, a mail client that wraps at 66 or 72 columns breaks a long
// line in two (and drops the blank where it broke). Each line of a VEK text
// ends in the check of vek's own line check, which covers the line and its
// number in the text, so the form that was written is the one that checks.
//
// A line that checks at its number goes on as it came; only a line that
// does not is tried in other forms, in this order: without trailing blanks
// and tabs, joined with the next line with a blank put back, joined without
// one (a "VEK " line also with the two lines after it). The first form that
// checks is kept; a line that no form mends goes on as it came, so that the
// converter still names it as damaged. Only pieces are joined: a line that
// could stand as a line of its own (well-shaped: whole base64 groups and a
// check, or a "VEK " line) is never joined to another, so no join ever
// takes a sound line.
//
// The number of a part's first line is known only once its lines are read:
// a "VEK " line names its own (1 for the first line of the text, the line
// count + 2 for its end line), the caller's guess (where the part would
// stand if it were the next one) counts once a line checks there, and
// otherwise two lines that check at numbers one after the other tell it.
// Until then lines are held, at most three.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/short_text.h"

namespace dovetrax {

class LineMender {
 public:
  class Sink {
   public:
    virtual ~Sink() = default;
    // The next body line in the form it was written in, or as it came;
    // false stops the mender (a write failed).
    virtual bool MendedLine(std::string_view line) = 0;
  };

  explicit LineMender(Sink& sink) : sink_(sink) {}

  // A part begins. `first_line`: the number its first body line would have
  // if the part were placed next (a guess, used only once a line checks
  // there).
  void StartPart(std::optional<std::uint64_t> first_line);
  // The next body line of the part; false when the sink failed.
  bool Push(std::string_view line);
  // The part's body ended: what is held goes out. False when the sink
  // failed.
  bool EndPart();
  // The part in hand is given up: what is held is dropped.
  void Drop();

  // True when the number of the next line is known and nothing is held:
  // full body lines may then pass by in bulk, each counted with Skip.
  bool settled() const { return next_.has_value() && held_count_ == 0; }
  void Skip(std::uint64_t lines);

  // Lines given out in another form than they came, in all parts so far.
  std::uint64_t mended_lines() const { return mended_; }
  // The number (modulo the check's modulus) given to the line going out,
  // or that went out last, when one was known; for checking the mender.
  std::optional<std::uint64_t> last_number() const { return last_number_; }

 private:
  enum class Step : std::uint8_t { kGone, kWait, kFailed };
  struct Form {
    std::string_view text;
    std::size_t lines = 0;  // lines of the window it takes
  };
  // The line as it came, without trailing blanks, and joined with one or
  // two lines after it in four ways at most.
  using Forms = std::array<Form, 9>;

  bool Drain(bool final);
  Step KnownStep(bool final);
  Step UnknownStep(bool final);
  bool SettleNumber(bool final);
  std::optional<std::uint64_t> FromNeighbours() const;
  std::optional<std::uint64_t> FromMendedForm();
  std::optional<Form> Mend(std::uint64_t number);
  std::size_t FormsOfFirst(Forms& forms, std::size_t count);
  bool Gives(std::string_view text, std::size_t lines, std::optional<std::uint64_t> number);
  std::uint64_t NumberFor(std::string_view line, std::uint64_t number) const;

  static constexpr std::size_t kWindow = 3;
  Sink& sink_;
  std::array<ShortText, kWindow> held_;
  std::size_t held_count_ = 0;
  std::optional<std::uint64_t> next_;   // the number of held_[0], once known
  std::optional<std::uint64_t> guess_;  // where held_[0] would stand, unchecked
  std::array<std::string, 8> joined_;   // the texts of joined forms
  std::uint64_t mended_ = 0;
  std::optional<std::uint64_t> last_number_;
};

}  // namespace dovetrax

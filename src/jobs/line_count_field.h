// The running count of a job in the Line number field of the status window
// (20,8), shown at every line end. The count is kept as decimal digits that
// are stepped in place and only the digits that change are written, so a
// count per line costs next to nothing; the screen and the cursor are left as
// PutField of the whole count would leave them. Writes elsewhere between two
// steps are noticed by the cursor or the attribute they leave; a write into
// the field itself that happens to end just where the count ends, in the same
// attribute, is not, so a job that writes into the field starts a new
// LineCountField afterwards. A report that has no screen for the count is
// told the count through JobReport::LineNumber every few thousand lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jobs/job_report.h"
#include "platform/console.h"

namespace dovetrax {

class LineCountField {
 public:
  static constexpr std::uint8_t kColumn = 20;
  static constexpr std::uint8_t kRow = 8;

  // Starts from `count`; the first step writes the whole new count.
  explicit LineCountField(Console& console, std::uint64_t count = 0);
  // The count in the report's Line number field.
  explicit LineCountField(JobReport& report, std::uint64_t count = 0);

  // One more line end: the new count is shown. Nine steps in ten change only
  // the last digit.
  void Step() {
    if (console_ == nullptr) {
      Tell(1);
      return;
    }
    char& last = digits_[kDigits - 1];
    if (last == '9' || !Untouched()) {
      StepWithCarry();
      return;
    }
    ++last;
    ++count_;
    console_->screen().Put(cursor_column_ - 1, kRow, Cell{static_cast<std::uint8_t>(last), attribute_});
    console_->Touch();
  }
  // `lines` more line ends. Only a touch of the console can show a count,
  // and one touch comes after the run, so the run is written as its last
  // count.
  void Advance(std::uint64_t lines);
  std::uint64_t count() const { return count_; }

 private:
  static constexpr std::size_t kDigits = 20;  // room for any 64-bit count
  // How many lines pass between two counts told to a report without a screen.
  static constexpr std::uint64_t kTellEvery = 4096;

  // True while nothing else has been written since the last write of the
  // count: the cursor still stands behind it and the attribute is the same.
  bool Untouched() const {
    return shown_ && console_->WhereX() == cursor_column_ && console_->WhereY() == kRow &&
           console_->TextAttr() == attribute_;
  }
  // A count is told whenever it passes a multiple of kTellEvery, so a job
  // that starts a field for each short part still tells its running count.
  void Tell(std::uint64_t lines) {
    const std::uint64_t before = count_;
    count_ += lines;
    if (count_ / kTellEvery == before / kTellEvery) return;
    report_->LineNumber(count_);
  }
  void SetDigits();
  void Jump(std::uint64_t lines);
  void StepLastDigit(std::uint64_t run);
  void StepWithCarry();
  void WriteDigits(std::size_t from);
  void WriteWhole();

  Console* console_ = nullptr;  // null: the count goes to report_
  JobReport* report_ = nullptr;
  char digits_[kDigits] = {};
  std::size_t first_ = kDigits;  // the count's first digit
  std::uint64_t count_ = 0;
  bool shown_ = false;
  int cursor_column_ = 0;       // behind the count, after the last write
  std::uint8_t attribute_ = 0;  // of the last write
};

}  // namespace dovetrax

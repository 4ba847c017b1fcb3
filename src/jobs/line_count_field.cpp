// Stepping the count: the last digit alone changes nine times in ten. The
// whole count is written with PutField when it grows a digit, when it has
// not been shown yet, or when something else has been written since (the
// cursor is no longer behind the count, or the text attribute has changed);
// otherwise only the changed digits go into screen memory, and the cursor,
// which stands behind the count, stays.
#include "jobs/line_count_field.h"

#include <algorithm>

#include "platform/screen_memory.h"
#include "text/decimal_text.h"

namespace dovetrax {

LineCountField::LineCountField(JobReport& report, std::uint64_t count)
    : console_(report.LineNumberScreen()), report_(&report), count_(count) {
  SetDigits();
}

LineCountField::LineCountField(Console& console, std::uint64_t count) : console_(&console), count_(count) {
  SetDigits();
}

void LineCountField::SetDigits() {
  const ShortText text = DecimalText(count_);
  first_ = kDigits - text.size();
  for (std::size_t i = 0; i < text.size(); ++i) digits_[first_ + i] = text[i];
}

void LineCountField::Advance(std::uint64_t lines) {
  if (console_ == nullptr) {
    Tell(lines);
    return;
  }
  if (lines > 1) {
    if (!Untouched()) {
      StepWithCarry();
      --lines;
    }
    Jump(lines);
    return;
  }
  while (lines > 0) {
    const char last = digits_[kDigits - 1];
    if (last == '9' || !Untouched()) {
      StepWithCarry();
      --lines;
      continue;
    }
    const auto room = static_cast<std::uint64_t>('9' - last);
    const std::uint64_t run = lines < room ? lines : room;
    StepLastDigit(run);
    lines -= run;
  }
}

// The terminal shows screen memory only when the console is touched, so a
// run of counts with one touch at its end shows as its last count: only the
// digits that differ from the count shown are written.
void LineCountField::Jump(std::uint64_t lines) {
  if (lines == 0) return;
  char before[kDigits];
  std::copy(digits_, digits_ + kDigits, before);
  const std::size_t first_before = first_;
  count_ += lines;
  SetDigits();
  if (first_ != first_before) {
    WriteWhole();
    return;
  }
  std::size_t from = first_;
  while (from < kDigits && digits_[from] == before[from]) ++from;
  if (from < kDigits) WriteDigits(from);
}

// The terminal shows screen memory only when the console is touched, so one
// touch for a run of at most nine steps is enough: every count it can show
// is a whole one.
void LineCountField::StepLastDigit(std::uint64_t run) {
  ScreenMemory& screen = console_->screen();
  Cell cell{' ', attribute_};
  char& last = digits_[kDigits - 1];
  for (std::uint64_t i = 0; i < run; ++i) {
    cell.character = static_cast<std::uint8_t>(++last);
    screen.Put(cursor_column_ - 1, kRow, cell);
  }
  count_ += run;
  console_->Touch();
}

void LineCountField::StepWithCarry() {
  ++count_;
  std::size_t pos = kDigits;
  while (pos > first_ && digits_[pos - 1] == '9') digits_[--pos] = '0';
  if (pos == first_) {
    digits_[--first_] = '1';
    WriteWhole();
    return;
  }
  ++digits_[--pos];
  if (Untouched()) {
    WriteDigits(pos);
  } else {
    WriteWhole();
  }
}

void LineCountField::WriteDigits(std::size_t from) {
  ScreenMemory& screen = console_->screen();
  Cell cell{' ', attribute_};
  for (std::size_t i = from; i < kDigits; ++i) {
    cell.character = static_cast<std::uint8_t>(digits_[i]);
    screen.Put(static_cast<int>(kColumn + (i - first_)), kRow, cell);
  }
  console_->Touch();
}

void LineCountField::WriteWhole() {
  console_->GotoXY(kColumn, kRow);
  console_->Write(std::string_view(digits_ + first_, kDigits - first_));
  shown_ = true;
  cursor_column_ = console_->WhereX();
  attribute_ = console_->TextAttr();
}

}  // namespace dovetrax

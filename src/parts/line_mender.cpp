// Mending body lines by their checks; see line_mender.h. Numbers are kept
// modulo the check's modulus, as the check sees them.
#include "parts/line_mender.h"

#include <algorithm>
#include <initializer_list>

#include "vek/base64_codec.h"
#include "vek/line_check.h"
#include "vek/vek_format.h"

namespace dovetrax {

namespace {

constexpr std::uint64_t kModulus = vek::kCheckModulus;
constexpr std::string_view kLinesKey = "lines=";
// More digits than any line count of a text that fits on a disk.
constexpr std::size_t kMostCountDigits = 18;

std::uint64_t Reduced(std::uint64_t number) { return number % kModulus; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Unpadded(std::string_view line) {
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

bool Tagged(std::string_view line) { return line.starts_with(vek::kTagStart); }

// Whether the text can be a line of a VEK text as it stands: a "VEK " line
// of printable characters with a blank before its check, or a body line:
// whole groups of four base64 characters (at most 60, '=' only as the
// padding at their end) and the two of the check.
bool Shaped(std::string_view line) {
  if (line.size() < vek::kCheckLength + 1 || line.size() > vek::kMaxLineChars) return false;
  if (Tagged(line)) {
    for (const char c : line) {
      if (c < ' ' || c > '~') return false;
    }
    return line[line.size() - vek::kCheckLength - 1] == ' ';
  }
  const std::size_t data = line.size() - vek::kCheckLength;
  if (line.size() > vek::kBodyLineChars || data == 0 || data % 4 != 0) return false;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (i < data && c == '=') {
      ++padding;
    } else if (vek::Base64Value(c) < 0 || (i < data && padding > 0)) {
      return false;
    }
  }
  return padding <= 2;
}

// The number a "VEK " line gives itself: 1 for the first line of a text,
// the line count + 2 for its end line.
std::optional<std::uint64_t> OwnNumber(std::string_view line) {
  if (line.starts_with(vek::kHeaderTag)) return 1;
  if (!line.starts_with(vek::kEndTag)) return std::nullopt;
  line.remove_prefix(vek::kEndTag.size());
  if (!line.starts_with(kLinesKey)) return std::nullopt;
  line.remove_prefix(kLinesKey.size());
  std::uint64_t count = 0;
  std::size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') {
    if (digits == kMostCountDigits) return std::nullopt;
    count = count * 10 + static_cast<std::uint64_t>(line[digits] - '0');
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return Reduced(count + 2);
}

// Whether the line checks at the number: a "VEK " first or end line only
// as a whole line of its kind (a piece of a broken one may end in two
// characters that happen to check).
bool ChecksAt(std::string_view line, std::uint64_t number) {
  if (line.starts_with(vek::kHeaderTag)) return Reduced(number) == 1 && vek::ParseHeaderLine(line).has_value();
  if (line.starts_with(vek::kEndTag)) return vek::ParseEndLine(line, number).has_value();
  return vek::LineChecksAt(line, number);
}

// The number at which a well-shaped line checks: its own for a "VEK " line
// that names one, otherwise the one its check gives.
std::optional<std::uint64_t> NumberOf(std::string_view line) {
  if (!Shaped(line)) return std::nullopt;
  if (const std::optional<std::uint64_t> own = OwnNumber(line)) {
    if (!ChecksAt(line, *own)) return std::nullopt;
    return own;
  }
  const long number = vek::CheckedLineNumber(line);
  if (number < 0) return std::nullopt;
  return static_cast<std::uint64_t>(number);
}

// Two lines that check at numbers one after the other.
bool Follows(std::string_view first, std::string_view second) {
  const std::optional<std::uint64_t> a = NumberOf(first);
  const std::optional<std::uint64_t> b = NumberOf(second);
  return a && b && Reduced(*a + 1) == *b;
}

}  // namespace

void LineMender::StartPart(std::optional<std::uint64_t> first_line) {
  Drop();
  if (first_line) guess_ = Reduced(*first_line);
}

void LineMender::Drop() {
  held_count_ = 0;
  next_.reset();
  guess_.reset();
}

bool LineMender::Push(std::string_view line) {
  held_[held_count_++] = line;
  return Drain(false);
}

bool LineMender::EndPart() {
  const bool written = Drain(true);
  Drop();
  return written;
}

void LineMender::Skip(std::uint64_t lines) {
  if (next_) next_ = Reduced(*next_ + lines);
}

// Lines go out as far as the window allows; `final`: no line follows.
bool LineMender::Drain(bool final) {
  while (held_count_ > 0) {
    const Step step = next_ ? KnownStep(final) : UnknownStep(final);
    if (step == Step::kFailed) return false;
    if (step == Step::kWait) return true;
  }
  return true;
}

std::uint64_t LineMender::NumberFor(std::string_view line, std::uint64_t number) const {
  const std::optional<std::uint64_t> own = OwnNumber(line);
  return own ? *own : number;
}

// The other forms of the first held line, in the order they are tried,
// from forms[count] on; returns the count then. Only pieces are joined: a
// line that could stand as a line of its own (well shaped, or a "VEK "
// line) is never joined to another, so no sound line is ever lost to a
// join, whatever the numbering.
std::size_t LineMender::FormsOfFirst(Forms& forms, std::size_t count) {
  const std::string_view first = Unpadded(held_[0]);
  if (first.size() != held_[0].size()) forms[count++] = Form{first, 1};
  const auto joinable = [&](std::size_t index) {
    if (index >= held_count_) return false;
    const std::string_view piece = Unpadded(held_[index]);
    return !Tagged(piece) && !Shaped(piece);
  };
  if (Shaped(first) || !joinable(1)) return count;
  const std::string_view second = Unpadded(held_[1]);
  std::size_t text = 0;
  const auto join = [&](std::initializer_list<std::string_view> pieces, std::size_t lines) {
    std::string& joined = joined_[text++];
    joined.clear();
    for (const std::string_view piece : pieces) joined += piece;
    forms[count++] = Form{joined, lines};
  };
  join({first, " ", second}, 2);
  join({first, second}, 2);
  if (!Tagged(first) || !joinable(2)) return count;
  const std::string_view third = Unpadded(held_[2]);
  join({first, " ", second, " ", third}, 3);
  join({first, " ", second, third}, 3);
  join({first, second, " ", third}, 3);
  join({first, second, third}, 3);
  return count;
}

std::optional<LineMender::Form> LineMender::Mend(std::uint64_t number) {
  Forms forms;
  const std::size_t count = FormsOfFirst(forms, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view text = forms[i].text;
    if (Shaped(text) && ChecksAt(text, NumberFor(text, number))) return forms[i];
  }
  return std::nullopt;
}

LineMender::Step LineMender::KnownStep(bool final) {
  const std::uint64_t number = NumberFor(held_[0], *next_);
  if (ChecksAt(held_[0], number)) return Gives(held_[0], 1, number) ? Step::kGone : Step::kFailed;
  if (!final && held_count_ < kWindow) return Step::kWait;
  if (const std::optional<Form> form = Mend(*next_)) {
    return Gives(form->text, form->lines, NumberFor(form->text, *next_)) ? Step::kGone : Step::kFailed;
  }
  // The lines held may show that it stands elsewhere (a line lost before
  // it); the next step then tries it there.
  std::optional<std::uint64_t> elsewhere = FromNeighbours();
  if (!elsewhere) elsewhere = FromMendedForm();
  if (elsewhere && *elsewhere != *next_) {
    next_ = elsewhere;
    return Step::kGone;
  }
  // No form mends it: it goes as it came, and the numbering is in doubt.
  return Gives(held_[0], 1, std::nullopt) ? Step::kGone : Step::kFailed;
}

LineMender::Step LineMender::UnknownStep(bool final) {
  const std::string_view first = held_[0];
  // A line that names its own number, or that checks at the guess, goes
  // at once.
  for (const std::optional<std::uint64_t> number : {OwnNumber(first), guess_}) {
    if (number && ChecksAt(first, *number)) return Gives(first, 1, number) ? Step::kGone : Step::kFailed;
  }
  if (SettleNumber(final)) return Step::kGone;
  if (!final && held_count_ < kWindow) return Step::kWait;
  return Gives(held_[0], 1, std::nullopt) ? Step::kGone : Step::kFailed;
}

// Finds the number of the first held line from the lines held, once the
// window is full or no line follows; false when nothing tells it (yet).
bool LineMender::SettleNumber(bool final) {
  if (!final && held_count_ < kWindow) return false;
  next_ = FromNeighbours();
  if (!next_ && guess_ && Mend(*guess_)) next_ = guess_;
  if (!next_) next_ = FromMendedForm();
  return next_.has_value();
}

// The number of the first held line as the lines held tell it as they
// came: it and the next follow one another, or the two after it do and it
// stands just before them.
std::optional<std::uint64_t> LineMender::FromNeighbours() const {
  if (held_count_ >= 2 && Follows(held_[0], held_[1])) return NumberOf(held_[0]);
  if (held_count_ >= 3 && Follows(held_[1], held_[2])) return Reduced(*NumberOf(held_[1]) + kModulus - 1);
  return std::nullopt;
}

// The number of the first held line, as it came or in another form, that
// names its own number or that a form of the line after it follows.
std::optional<std::uint64_t> LineMender::FromMendedForm() {
  Forms forms;
  forms[0] = Form{held_[0], 1};
  const std::size_t count = FormsOfFirst(forms, 1);
  for (std::size_t i = 0; i < count; ++i) {
    const Form& form = forms[i];
    const std::optional<std::uint64_t> number = NumberOf(form.text);
    if (!number) continue;
    if (OwnNumber(form.text)) return number;
    if (form.lines >= held_count_) continue;
    // The line after it as it came, without trailing blanks, or joined
    // with the one after it (a broken "VEK " line).
    const std::string_view after = Unpadded(held_[form.lines]);
    std::string joined[2];
    if (form.lines + 1 < held_count_) {
      const std::string_view rest = Unpadded(held_[form.lines + 1]);
      joined[0] = std::string(after) + " " + std::string(rest);
      joined[1] = std::string(after) + std::string(rest);
    }
    for (const std::string_view next : {std::string_view(held_[form.lines]), after, std::string_view(joined[0]),
                                        std::string_view(joined[1])}) {
      const std::optional<std::uint64_t> next_number = NumberOf(next);
      if (next_number && *next_number == Reduced(*number + 1)) return number;
    }
  }
  return std::nullopt;
}

bool LineMender::Gives(std::string_view text, std::size_t lines, std::optional<std::uint64_t> number) {
  const bool changed = lines != 1 || text.size() != held_[0].size();
  last_number_ = number;
  if (!sink_.MendedLine(text)) return false;
  if (changed) ++mended_;
  for (std::size_t i = lines; i < held_count_; ++i) held_[i - lines] = held_[i];
  held_count_ -= lines;
  if (number) {
    next_ = Reduced(*number + 1);
    guess_.reset();
  } else {
    const std::optional<std::uint64_t> expected = next_ ? next_ : guess_;
    if (expected) guess_ = Reduced(*expected + 1);
    next_.reset();
  }
  return true;
}

}  // namespace dovetrax

// The message rows of the status window; see message_rows.h. Every text is
// drawn in code page 437 in the console's current attribute, the values'
// yellow on light grey.
#include "status/message_rows.h"

#include <algorithm>
#include <string_view>

#include "platform/utf8.h"
#include "status/status_window.h"

namespace dovetrax {

namespace {

constexpr int kMessageRow = 18;
constexpr int kMessageColumn = 21;
constexpr int kRowsColumn = 7;  // of rows 16 and 17
constexpr int kFrameColumn = kStatusWindowRight;
constexpr int kInnerLeft = kStatusWindowLeft + 1;
constexpr int kInnerRight = kStatusWindowRight - 1;
constexpr std::size_t kMessageWidth = kFrameColumn - kMessageColumn + 1;

// A failure message: its code ("DOVETRAX: F(09) Fata error!" and the run of
// blanks after it), and the name it gives with the words around it.
struct NamedMessage {
  std::string code;
  std::string before;  // "source would be overwritten: "
  std::string name;
  std::string after;   // " missing."
};

// The name of a message: after the first ": " of its words, or before the
// " missing." that ends them. None when it has neither. A message without
// a code ("DOVETRAX: no part in: NAME") has the program's tag for one.
std::optional<NamedMessage> FindName(std::string_view message) {
  constexpr std::string_view kCodeEnd = "!   ";
  constexpr std::string_view kTag = "DOVETRAX: ";
  constexpr std::string_view kMissing = " missing.";
  const std::size_t code_end = message.find(kCodeEnd);
  std::size_t words = 0;
  if (code_end != std::string_view::npos) {
    words = code_end + kCodeEnd.size();
  } else if (message.starts_with(kTag)) {
    words = kTag.size();
  }
  NamedMessage named;
  named.code = message.substr(0, words);
  const std::string_view rest = message.substr(words);
  if (rest.size() > kMissing.size() && rest.ends_with(kMissing)) {
    named.name = rest.substr(0, rest.size() - kMissing.size());
    named.after = kMissing;
    return named;
  }
  const std::size_t colon = rest.find(": ");
  if (colon == std::string_view::npos || colon + 2 == rest.size()) return std::nullopt;
  named.before = rest.substr(0, colon + 2);
  named.name = rest.substr(colon + 2);
  return named;
}

std::string TrimmedEnd(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Two pieces with one blank between them where each brings one.
std::string Joined(const std::string& first, const std::string& second) {
  if (!first.empty() && first.back() == ' ' && !second.empty() && second.front() == ' ') {
    return first + second.substr(1);
  }
  return first + second;
}

// At most `width` characters of the name: its end after "..." when it is
// longer.
std::string CutAtStart(const std::string& name, std::size_t width) {
  constexpr std::string_view kCut = "...";
  if (name.size() <= width) return name;
  if (width <= kCut.size()) return name.substr(name.size() - width);
  return std::string(kCut) + name.substr(name.size() - (width - kCut.size()));
}

// A message in one row of `width`: the name loses its start where the
// whole does not fit.
std::string FitOneRow(const std::string& message, std::size_t width) {
  if (message.size() <= width) return message;
  const std::optional<NamedMessage> named = FindName(message);
  if (!named) return message.substr(0, width);
  const std::size_t words = named->code.size() + named->before.size() + named->after.size();
  if (words >= width) return message.substr(0, width);
  return named->code + named->before + CutAtStart(named->name, width - words) + named->after;
}

}  // namespace

MessageRows::MessageRows(Console& console) : console_(console) { Reset(); }

void MessageRows::Reset() {
  last_.reset();
  last_outlives_job_ = false;
  kept_.reset();
  lines_ = {};
  rows_ = {};
  frame_cell_.reset();
  // "Start process", written with the labels, is what a first message covers.
  Row& message_row = RowAt(kMessageRow);
  message_row.first = kMessageColumn;
  message_row.last = kMessageColumn + 12;
}

std::string MessageRows::OnOneRow(const ShortText& message, std::size_t width) {
  return FitOneRow(Utf8ToCp437(message.view()), width);
}

void MessageRows::Message(const ShortText& message) {
  last_ = Utf8ToCp437(message.view());
  last_outlives_job_ = false;
  Render();
}

void MessageRows::MessageOutlivingTheJob(const ShortText& message) {
  Message(message);
  last_outlives_job_ = true;
}

void MessageRows::Done(const ShortText& prompt) {
  if (last_ && last_outlives_job_) kept_ = FitOneRow(*last_, kPartsWidth);
  Message(prompt);
}

void MessageRows::Parts(const PartsLine& line) {
  lines_[static_cast<std::size_t>(line.kind())] = line.Fitted(kPartsWidth, Utf8ToCp437).str();
  if (line.kind() == PartsLine::Kind::kRebuilt) {
    lines_[static_cast<std::size_t>(PartsLine::Kind::kLost)].reset();
    lines_[static_cast<std::size_t>(PartsLine::Kind::kDamagedFiles)].reset();
  }
  Render();
}

void MessageRows::PartsText(const ShortText& text) {
  lines_.back() = Utf8ToCp437(text.view()).substr(0, kPartsWidth);
  Render();
}

void MessageRows::ProgramStarts() {
  for (int row = kTopRow; row < kMessageRow; ++row) {
    Row& state = RowAt(row);
    if (state.ours || state.last < state.first) continue;
    Wipe(row, state.first, state.last);
    state = Row{};
  }
}

void MessageRows::ProgramWrote(const ScreenMemory& before) {
  for (int row = kTopRow; row < kMessageRow; ++row) {
    int first = 0;
    int last = -1;
    for (int column = kInnerLeft; column <= kInnerRight; ++column) {
      if (console_.screen().At(column, row) == before.At(column, row)) continue;
      if (first == 0) first = column;
      last = column;
    }
    if (last < 0) continue;
    Row& state = RowAt(row);
    state.first = state.last < 0 ? first : std::min(state.first, first);
    state.last = std::max(state.last, last);
    state.ours = false;
    state.shown.reset();
  }
}

int MessageRows::LayOutMessage(Layout& layout) const {
  const auto at = [&layout](int row) -> std::optional<Placed>& {
    return layout[static_cast<std::size_t>(row - kTopRow)];
  };
  if (!last_) return kMessageRow - 1;
  const std::string& message = *last_;
  const std::optional<NamedMessage> named = message.size() > kMessageWidth ? FindName(message) : std::nullopt;
  if (!named) {
    at(kMessageRow) = Placed{kMessageColumn, message.substr(0, kMessageWidth)};
    return kMessageRow - 1;
  }
  // The name on the row above.
  const std::string words = TrimmedEnd(Joined(named->code + named->before, named->after));
  if (words.size() <= kMessageWidth) {
    at(kMessageRow) = Placed{kMessageColumn, words};
    at(kMessageRow - 1) = Placed{kRowsColumn, CutAtStart(named->name, kPartsWidth)};
    return kMessageRow - 2;
  }
  // The words too long as well: the code alone stays, the rest above it.
  const std::string code = TrimmedEnd(named->code);
  if (code.empty()) {
    at(kMessageRow) = Placed{kMessageColumn, message.substr(0, kMessageWidth)};
    return kMessageRow - 1;
  }
  at(kMessageRow) = Placed{kMessageColumn, code.substr(0, kMessageWidth)};
  const std::string detail = named->before + named->name + named->after;
  if (detail.size() <= kPartsWidth) {
    at(kMessageRow - 1) = Placed{kRowsColumn, detail};
    return kMessageRow - 2;
  }
  at(kMessageRow - 2) = Placed{kRowsColumn, TrimmedEnd(named->before).substr(0, kPartsWidth)};
  const std::size_t name_room = kPartsWidth > named->after.size() ? kPartsWidth - named->after.size() : 0;
  at(kMessageRow - 1) = Placed{kRowsColumn, (CutAtStart(named->name, name_room) + named->after).substr(0, kPartsWidth)};
  return kMessageRow - 3;
}

void MessageRows::Render() {
  Layout layout;
  int row = LayOutMessage(layout);
  const auto place = [&](const std::optional<std::string>& line) {
    if (!line || row < kLowestRow) return;
    layout[static_cast<std::size_t>(row - kTopRow)] = Placed{kRowsColumn, *line};
    --row;
  };
  place(kept_);
  for (const std::optional<std::string>& line : lines_) place(line);
  for (int r = kTopRow; r <= kMessageRow; ++r) Show(r, layout[static_cast<std::size_t>(r - kTopRow)]);
}

void MessageRows::Show(int row, const std::optional<Placed>& wanted) {
  Row& state = RowAt(row);
  if (wanted == state.shown) return;
  if (!wanted) {
    // A row this program no longer needs is wiped; the converter's output
    // in it stays.
    if (state.ours) Wipe(row, state.first, state.last);
    state = Row{};
    return;
  }
  const int first = wanted->column;
  const int last = first + static_cast<int>(wanted->text.size()) - 1;
  if (row == kMessageRow && last >= kFrameColumn && !frame_cell_) frame_cell_ = console_.screen().At(kFrameColumn, row);
  PutFieldView(console_, static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(row), wanted->text);
  if (state.last >= state.first) {
    Wipe(row, state.first, std::min(state.last, first - 1));
    Wipe(row, std::max(state.first, last + 1), state.last);
  }
  state = Row{first, last, true, wanted};
}

// Blanks columns first..last of the row in the current attribute; the
// frame's cell gets its line back.
void MessageRows::Wipe(int row, int first, int last) {
  for (int column = first; column <= last; ++column) {
    if (column == kFrameColumn && frame_cell_) {
      console_.screen().Put(column, row, *frame_cell_);
    } else {
      console_.screen().Put(column, row, Cell{' ', console_.TextAttr()});
    }
  }
  if (first <= last) console_.Touch();
}

}  // namespace dovetrax

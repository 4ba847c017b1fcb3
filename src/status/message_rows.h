// The rows of the status window that tell a job's messages: row 18 holds
// the last message from column 21 ("Last message: " stands before it), and
// the rows above it, 17 and then 16, from column 7, hold what a message
// cannot fit there and the lines that name parts. A message whose name does
// not fit before the frame has the name on row 17 instead, cut at its start
// ("...") when it is longer than the row; a message whose words alone do not
// fit keeps only its code on row 18. The lines that name parts take the
// rows left, the most urgent nearest to row 18; what has no row left is
// not shown. Every text stays inside the frame (row 18's may reach the
// frame's column, as a failure message with a short name always did), and
// a text written over a longer one wipes what stood there, the frame's
// cell put back. The converter's output in the rows above is left
// alone until a text takes its row.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "parts/part_list_text.h"
#include "platform/console.h"
#include "text/short_text.h"

namespace dovetrax {

class MessageRows {
 public:
  explicit MessageRows(Console& console);

  // A new status window: its row 18 holds "Start process", the rows above
  // nothing.
  void Reset();

  // The last message, as the job gives it (names in UTF-8).
  void Message(const ShortText& message);
  // A message that the job gets past and still ends done with (an archive
  // not unpacked): once the closing prompt takes row 18, it moves to the
  // rows above.
  void MessageOutlivingTheJob(const ShortText& message);
  // The job ends done: the prompt on row 18. A failure message a later
  // step overcame goes.
  void Done(const ShortText& prompt);

  // A line that names parts; it replaces the line of its kind. Parts
  // rebuilt overcome the lines that named them lost or damaged.
  void Parts(const PartsLine& line);
  // A text for the parts rows given whole (cut to the row).
  void PartsText(const ShortText& text);

  // The converter is about to run: what an earlier run left in its rows
  // goes, so the two do not mix; this program's own lines stay.
  void ProgramStarts();
  // The converter ran; `before` is the screen as it was when it started.
  // What it wrote on rows 15 to 17 is its own, and a text that takes such
  // a row later wipes all of it.
  void ProgramWrote(const ScreenMemory& before);

  // The width of the parts rows.
  static constexpr std::size_t kPartsWidth = 68;

  // A message (names in UTF-8) in code page 437 in one row of `width`: where
  // it is longer, its name loses its start.
  static std::string OnOneRow(const ShortText& message, std::size_t width);

 private:
  struct Placed {
    int column = 0;
    std::string text;  // in code page 437, as drawn
    friend bool operator==(const Placed&, const Placed&) = default;
  };
  // What one row holds: the cells written there that the interior did not
  // hold (first..last), whether this program wrote them, and its text.
  struct Row {
    int first = 0;
    int last = -1;
    bool ours = false;
    std::optional<Placed> shown;
  };
  // The rows kept track of: the converter's three (15 to 17) and the
  // message row; this program writes from row 16 down.
  static constexpr int kTopRow = 15;
  static constexpr int kLowestRow = 16;
  static constexpr int kRows = 4;

  using Layout = std::array<std::optional<Placed>, kRows>;
  void Render();
  // Lays out the last message from row 18 up; gives the row above the
  // highest it took.
  int LayOutMessage(Layout& layout) const;
  void Show(int row, const std::optional<Placed>& wanted);
  void Wipe(int row, int first, int last);
  Row& RowAt(int row) { return rows_[static_cast<std::size_t>(row - kTopRow)]; }

  Console& console_;
  std::optional<std::string> last_;     // in code page 437
  bool last_outlives_job_ = false;
  std::optional<std::string> kept_;     // a message the job got past, for the rows above
  static constexpr std::size_t kKinds = 6;  // the kinds of PartsLine and a text given whole
  std::array<std::optional<std::string>, kKinds> lines_;
  std::array<Row, kRows> rows_;
  std::optional<Cell> frame_cell_;  // under row 18's last column, once written over
};

}  // namespace dovetrax

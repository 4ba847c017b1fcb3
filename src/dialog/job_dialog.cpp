// The Split and Recover dialog: one window, one input row (row 11 from
// column 7), every prompt, echo and message in black on light grey. The
// window is always closed before a job starts and before the dialog returns.
#include "dialog/job_dialog.h"

#include <optional>
#include <string>

#include "entry/line_editor.h"
#include "jobs/job_messages.h"
#include "jobs/set_files.h"
#include "platform/cp437.h"
#include "platform/files/file_exists.h"
#include "platform/utf8.h"
#include "text/text_utils.h"
#include "text/whole_number.h"

namespace dovetrax {

namespace {

constexpr int kWindowLeft = 5;
constexpr int kWindowTop = 9;
constexpr int kWindowRight = 75;
constexpr int kWindowBottom = 13;
constexpr int kWhite = 15;
constexpr int kLightGrey = 7;
constexpr int kSingleFrame = 1;
constexpr std::uint8_t kDialogAttribute = 112;

constexpr int kInputColumn = 7;
constexpr int kInputRow = 11;
constexpr std::size_t kInputWidth = 68;

constexpr std::uint8_t kNameLimit = 50;
constexpr std::uint8_t kAddresseeLimit = 43;
constexpr std::uint8_t kKBytesLimit = 4;
constexpr std::size_t kKBytesKept = 3;
constexpr std::int32_t kMostKBytes = 255;

constexpr char kNamePrompt[] = "Enter filename: ";
constexpr char kExportPrompt[] = "Require Export Mensage format? [Y/N]: ";
constexpr char kBlockPrompt[] = "Use block mode for export? [Y/N]: ";
constexpr char kAddresseePrompt[] = "Send Message to Whom?: ";
constexpr char kKBytesPrompt[] = "Enter number of K-bytes for each part: ";

constexpr char kInputWarning[] = "DOVETRAX: (W01) Warninig!   error on input line.";
constexpr char kKBytesWarning[] = "DOVETRAX: (W02) Warninig!   Invalid K-bytes expression.";
constexpr int kMissingFileWaitMs = 2000;
constexpr int kWarningWaitMs = 3000;

constexpr std::int16_t kNoNamePicked = 10;

// Shows a message on the input row until a key or the time-out, then closes
// the window. The message stays on the input row: a long file name would
// otherwise run past the frame, out of the area that the window gives back.
void ShowMessageAndClose(JobContext& job, const ShortText& message, int wait_ms) {
  Console& console = job.console();
  job.cursor.HideCursor();
  ClearInputLine(console);
  console.Write(message.view().substr(0, kInputWidth));
  job.windows.WaitKey(wait_ms);
  job.windows.CloseWindow();
  job.cursor.RestoreCursor();
}

// One key, not echoed; an extended key is taken whole so that its second
// code is not left for the next prompt. Only Y or y means yes.
bool ReadYes(Console& console) {
  std::uint8_t code = console.ReadKey();
  if (code == 0) console.ReadKey();
  return code == 'Y' || code == 'y';
}

bool AskYesNo(Console& console, const char* prompt) {
  console.Write(prompt);
  const bool yes = ReadYes(console);
  ClearInputLine(console);
  return yes;
}

// The K-bytes count of a reply, or nothing when it is not a whole number
// the split job can take.
std::optional<std::uint8_t> KBytesCount(const ShortText& reply) {
  std::optional<std::int32_t> number = ParseWholeNumber(reply.view());
  if (!number || *number < 1 || *number > kMostKBytes) return std::nullopt;
  return static_cast<std::uint8_t>(*number);
}

// The Split questions after the file check: envelope, block mode,
// addressee, K-bytes; starts the split when every answer holds.
void AskSplitOptions(JobContext& job, const ShortText& name, const JobStarters& starters) {
  Console& console = job.console();
  std::int16_t status = 0;
  ShortText addressee;
  ClearInputLine(console);
  if (AskYesNo(console, kExportPrompt)) {
    job.state.block_mode = AskYesNo(console, kBlockPrompt);
    console.Write(kAddresseePrompt);
    addressee = UpperText(EditLine(console, kAddresseeLimit, true, status));
    TrimText(addressee);
    if (status != 0) return ShowMessageAndClose(job, kInputWarning, kWarningWaitMs);
    ClearInputLine(console);
  } else {
    job.state.block_mode = false;
  }

  console.Write(kKBytesPrompt);
  ShortText reply = ShortText::WithCapacity(kKBytesKept);
  reply = EditLine(console, kKBytesLimit, false, status);
  if (status != 0) return ShowMessageAndClose(job, kInputWarning, kWarningWaitMs);
  std::optional<std::uint8_t> k = KBytesCount(reply);
  if (!k) return ShowMessageAndClose(job, kKBytesWarning, kWarningWaitMs);

  job.windows.CloseWindow();
  starters.split(job, name, addressee, *k);
}

}  // namespace

void ClearInputLine(Console& console) {
  console.GotoXY(kInputColumn, kInputRow);
  console.Write(std::string(kInputWidth, ' '));
  console.GotoXY(kInputColumn, kInputRow);
}

void JobDialog(Kit& kit, JobContext& job, const ShortText& title, bool split_mode, const JobStarters& starters) {
  Console& console = job.console();
  if (!kit.OpenWindow(kWindowLeft, kWindowTop, kWindowRight, kWindowBottom, kWhite, kLightGrey, kSingleFrame)) return;
  kit.CentreBetween(kWindowLeft, kWindowRight, kWindowTop, kWhite, kLightGrey, title);
  console.SetTextAttr(kDialogAttribute);
  ClearInputLine(console);
  console.Write(kNamePrompt);

  std::int16_t status = 0;
  ShortText name = UpperText(EditLine(console, kNameLimit, true, status));
  if (status == 2) {
    // The picker's name is used as it comes, in its own letter case.
    name = kit.PickFile("*.*", status);
    if (name.empty()) status = kNoNamePicked;
  } else if (status == 0) {
    // Typed in code page 437; the file system spells the names in UTF-8,
    // so a typed Ç finds the file whose name holds U+00C7.
    name = ShortText(Cp437ToUtf8(name.view()));
  }
  if (status != 0) {
    kit.CloseWindow();
    return;
  }

  if (!split_mode) name = StripExtension(name) + ".!1";
  if (split_mode ? !FileExists(name) : !AnyPartFileOf(StripExtension(name))) {
    // The name is the file system's UTF-8; the screen shows code page 437.
    return ShowMessageAndClose(job, MissingFileMessage(ShortText(Utf8ToCp437(StripPath(name)))), kMissingFileWaitMs);
  }
  if (!split_mode) {
    kit.CloseWindow();
    starters.recover(job, name);
    return;
  }
  AskSplitOptions(job, name, starters);
}

}  // namespace dovetrax

// The job report of the full-screen program: every field in its place in
// the status window (status_window.h), the messages and the lines that
// name parts on its bottom rows (message_rows.h), the converter's output
// below the fields, the archivers on their own screen, the closing prompt
// and wait.
#pragma once

#include <optional>

#include "entry/cursor_control.h"
#include "jobs/job_report.h"
#include "kit/windows.h"
#include "status/message_rows.h"

namespace dovetrax {

class StatusWindowReport : public JobReport {
 public:
  StatusWindowReport(Windows& windows, CursorControl& cursor) : console_(windows.console()), windows_(&windows), cursor_(&cursor) {}
  // The fields alone, for a window that the caller has opened or that is not
  // there: the window's own calls (open, end, the archiver screen, the
  // pause) do nothing.
  explicit StatusWindowReport(Console& console) : console_(console) {}

  void Open(const ShortText& title) override;
  void End(bool succeeded, const ShortText& done_text) override;
  void Abandon() override;

  void State(const ShortText& text) override;
  void MainFile(const ShortText& name) override;
  void Destination(const ShortText& name) override;
  void PartFile(std::uint32_t number, const ShortText& name) override;
  void TotalParts(std::uint32_t parts) override;
  void ExportTo(const ShortText& addressee) override;
  void FileSize(std::uint64_t kilobytes) override;
  void TotalLines(std::uint64_t lines) override;
  void Checksum(const ShortText& digits) override;
  void ClearLineNumber() override;
  Console* LineNumberScreen() override { return &console_; }

  void Message(MessageLine line, const ShortText& text) override;
  void Parts(const PartsLine& line) override { rows_.Parts(line); }
  std::size_t PartsWidth() const override { return MessageRows::kPartsWidth; }

  void ProgramNotFound(const ShortText& message) override;
  ProgramRun RunProgram(ProgramPlace place, const std::string& path, const std::vector<std::string>& args,
                        const ProgramEnvironment& environment) override;
  void OpenArchiver(const ShortText& title) override;
  void CloseArchiver() override;

 private:
  Console& console_;
  Windows* windows_ = nullptr;
  CursorControl* cursor_ = nullptr;
  MessageRows rows_{console_};
  bool archiver_open_ = false;
  // The message shown on the archiver screen, for the status window's
  // message row once the screen is closed.
  std::optional<ShortText> archiver_message_;
};

}  // namespace dovetrax

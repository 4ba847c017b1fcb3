// The job report of the command line: each field the job sets, each step
// and each message as a line on standard error ("dovetrax: Total Parts: 3",
// "DOVETRAX: F(04) Fata error!   DEMO.!3 missing."), the running line count
// as a progress line only when standard error is a terminal, and outside
// programs run with their output passed to standard error. Whatever comes
// from outside (names, trailer words, a program's output) is written as
// printable text only: control bytes and invalid UTF-8 escaped as \xHH.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jobs/job_report.h"
#include "platform/backend.h"

namespace dovetrax {

// How much the report tells: kQuiet only failures and the outcome,
// kNormal each step, kVerbose every part file too.
enum class Verbosity : std::uint8_t { kQuiet, kNormal, kVerbose };

class LineReport : public JobReport {
 public:
  // `progress`: one progress line, redrawn in place, tells the step, the
  // part, the bytes done of all, the rate and the time left, also while the
  // converter runs. `clock` times the rate and keeps the redraws to ten a
  // second; without it every change is drawn, without rate or time left.
  LineReport(std::ostream& out, bool progress, Clock* clock = nullptr)
      : out_(out), progress_(progress), clock_(clock) {}

  void SetVerbosity(Verbosity verbosity) { verbosity_ = verbosity; }

  // True once the job ended done.
  bool succeeded() const { return succeeded_; }
  // Wherever `path` stands in a line it is written as `shown`: the job reads
  // a copy of standard input under a name of its own (shown as "-"), or
  // names made absolute for --into (their folder shown as given).
  void ShowPathAs(std::string path, std::string shown) { aliases_.emplace_back(std::move(path), std::move(shown)); }

  void Open(const ShortText& title) override;
  void End(bool succeeded, const ShortText& done_text) override;
  void Abandon() override { EraseProgress(); }

  void State(const ShortText& text) override;
  void MainFile(const ShortText& name) override { Field("Main File", name); }
  void Destination(const ShortText& name) override { Field("Destination", name); }
  void PartFile(std::uint32_t number, const ShortText& name) override;
  void PartRead(std::uint32_t number, const ShortText& name) override;
  void TotalParts(std::uint32_t parts) override;
  void ExportTo(const ShortText& addressee) override;
  void FileSize(std::uint64_t kilobytes) override;
  void TotalLines(std::uint64_t lines) override;
  void Checksum(const ShortText& digits) override { Field("Checksum", "0x" + digits); }
  void ClearLineNumber() override;
  void LineNumber(std::uint64_t count) override;

  void Message(MessageLine line, const ShortText& text) override;
  // Every part a line names, however many.
  void Parts(const PartsLine& line) override { Line(line.Whole()); }
  void Note(const ShortText& text) override;
  ProgramRun RunProgram(ProgramPlace place, const std::string& path, const std::vector<std::string>& args,
                        const ProgramEnvironment& environment) override;
  // A termination signal has come (signals.h).
  bool StopRequested() override;

 private:
  // "dovetrax: LABEL: VALUE", unless the field holds that value already.
  void Field(const std::string& label, std::string_view value);
  void Line(std::string_view text);
  void EraseProgress();
  // A new step or count: the rate is measured afresh from here.
  void StartMeasure();
  // `done` bytes of `all` (0: not known) and the progress line redrawn
  // when it is due (`now`: at once).
  void Advance(std::uint64_t done, std::uint64_t all, bool now = false);
  void DrawProgress();
  std::string ProgressLine(std::uint64_t now_ms) const;
  bool ShowsProgress() const { return progress_ && verbosity_ != Verbosity::kQuiet; }

  std::ostream& out_;
  const bool progress_;
  Verbosity verbosity_ = Verbosity::kNormal;
  bool succeeded_ = false;
  std::vector<std::pair<std::string, std::string>> aliases_;
  std::map<std::string, std::string> shown_;  // each field's value as last written
  std::uint64_t total_lines_ = 0;
  std::uint64_t file_bytes_ = 0;  // the File size field, in bytes
  Clock* const clock_;
  // What the progress line tells.
  std::string step_;
  std::uint32_t part_ = 0;
  std::uint32_t parts_ = 0;
  std::uint64_t done_ = 0;
  std::uint64_t all_ = 0;
  std::uint64_t measure_ms_ = 0;    // when the step's measure began
  std::uint64_t measure_done_ = 0;  // and its bytes then
  std::uint64_t drawn_ms_ = 0;
  bool drawn_ = false;              // drawn since the measure began
  std::size_t progress_width_ = 0;  // of the progress line standing now; 0: none
};

}  // namespace dovetrax

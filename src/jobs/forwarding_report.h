// A report that passes every call on to another (a new call of JobReport
// is added here too) and keeps the last
// failure message: a job that runs another job tells its own outcome from
// what that job reported.
#pragma once

#include "jobs/job_report.h"

namespace dovetrax {

class ForwardingReport : public JobReport {
 public:
  explicit ForwardingReport(JobReport& to) : to_(to) {}

  // The last message on the "Last message:" line; empty when none came.
  const ShortText& last_message() const { return last_; }

  void Open(const ShortText& title) override { to_.Open(title); }
  void End(bool succeeded, const ShortText& done_text) override { to_.End(succeeded, done_text); }
  void Abandon() override { to_.Abandon(); }
  void State(const ShortText& text) override { to_.State(text); }
  void MainFile(const ShortText& name) override { to_.MainFile(name); }
  void Destination(const ShortText& name) override { to_.Destination(name); }
  void PartFile(std::uint32_t number, const ShortText& name) override { to_.PartFile(number, name); }
  void PartRead(std::uint32_t number, const ShortText& name) override { to_.PartRead(number, name); }
  void TotalParts(std::uint32_t parts) override { to_.TotalParts(parts); }
  void ExportTo(const ShortText& addressee) override { to_.ExportTo(addressee); }
  void FileSize(std::uint64_t kilobytes) override { to_.FileSize(kilobytes); }
  void TotalLines(std::uint64_t lines) override { to_.TotalLines(lines); }
  void Checksum(const ShortText& digits) override { to_.Checksum(digits); }
  void ClearLineNumber() override { to_.ClearLineNumber(); }
  Console* LineNumberScreen() override { return to_.LineNumberScreen(); }
  void LineNumber(std::uint64_t count) override { to_.LineNumber(count); }
  void Message(MessageLine line, const ShortText& text) override {
    if (line == MessageLine::kLast) last_ = text;
    to_.Message(line, text);
  }
  void Note(const ShortText& text) override { to_.Note(text); }
  void Parts(const PartsLine& line) override { to_.Parts(line); }
  std::size_t PartsWidth() const override { return to_.PartsWidth(); }
  void ProgramNotFound(const ShortText& message) override {
    last_ = message;
    to_.ProgramNotFound(message);
  }
  void ProgramRefused(const ShortText& message) override {
    last_ = message;
    to_.ProgramRefused(message);
  }
  ProgramRun RunProgram(ProgramPlace place, const std::string& path, const std::vector<std::string>& args,
                        const ProgramEnvironment& environment) override {
    return to_.RunProgram(place, path, args, environment);
  }
  void OpenArchiver(const ShortText& title) override { to_.OpenArchiver(title); }
  void CloseArchiver() override { to_.CloseArchiver(); }
  bool StopRequested() override { return to_.StopRequested(); }

 private:
  JobReport& to_;
  ShortText last_;
};

}  // namespace dovetrax

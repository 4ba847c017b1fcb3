// How a job tells what it does: named fields and events, not screen
// positions. The status window (status_window_report.h) draws them in its
// fields; the command line writes them as lines. A report shows what it can:
// every call does nothing unless the report overrides it, so a report that
// has no window or no progress display needs nothing for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/part_list_text.h"
#include "platform/console.h"
#include "platform/program_runner.h"
#include "text/short_text.h"

namespace dovetrax {

// Where an outside program's output belongs while the job runs it.
enum class ProgramPlace : std::uint8_t {
  kStatusWindow,  // the converter, below the fields of the status window
  kArchiver,      // an archiver, on its own screen (OpenArchiver)
};

// The lines of the job's messages. The status window gives each its row.
enum class MessageLine : std::uint8_t {
  kLast,   // "Last message:" — failures, the closing prompt
  kParts,  // the line above it: the parts missing, damaged or doubled
};

class JobReport {
 public:
  virtual ~JobReport() = default;

  // The job starts and ends. `title` names the job (" SPLIT PROCESS ").
  virtual void Open(const ShortText& /*title*/) {}
  // The job got past the start of its work and ends done or failed; the
  // status window waits for a key here. `done_text` is its State text when
  // done.
  virtual void End(bool /*succeeded*/, const ShortText& /*done_text*/) {}
  // The job ends before its work began (no converter): the failure is
  // reported already.
  virtual void Abandon() {}

  // Fields.
  virtual void State(const ShortText& /*text*/) {}
  virtual void MainFile(const ShortText& /*name*/) {}
  virtual void Destination(const ShortText& /*name*/) {}
  // A part file is started: its number and name (the split's Destination).
  virtual void PartFile(std::uint32_t /*number*/, const ShortText& /*name*/) {}
  // A part file is read (recover); the status window shows nothing for it.
  virtual void PartRead(std::uint32_t /*number*/, const ShortText& /*name*/) {}
  virtual void TotalParts(std::uint32_t /*parts*/) {}
  // The addressee of an export; empty: no export.
  virtual void ExportTo(const ShortText& /*addressee*/) {}
  virtual void FileSize(std::uint64_t /*kilobytes*/) {}
  virtual void TotalLines(std::uint64_t /*lines*/) {}
  // The checksum as hexadecimal digits, without "0x".
  virtual void Checksum(const ShortText& /*digits*/) {}
  virtual void ClearLineNumber() {}

  // The running line count. A report that draws the count digit by digit
  // in screen memory gives that console (line_count_field.h does the
  // drawing); any other is told the count now and then through LineNumber.
  virtual Console* LineNumberScreen() { return nullptr; }
  virtual void LineNumber(std::uint64_t /*count*/) {}

  virtual void Message(MessageLine /*line*/, const ShortText& /*text*/) {}
  // A note that is no failure ("no part in: FILE" for a file passed
  // over); the status window has no place for it.
  virtual void Note(const ShortText& /*text*/) {}
  void LastMessage(const ShortText& text) { Message(MessageLine::kLast, text); }

  // A line that names parts (recover), on the kParts line. The status
  // window fits it to the rows it has; the command line tells it whole.
  virtual void Parts(const PartsLine& line) { Message(MessageLine::kParts, line.Fitted(PartsWidth())); }
  // The width a kParts text has where it is shown.
  virtual std::size_t PartsWidth() const { return ShortText::kMaxLength; }
  // Every part number of the set that is missing, and the set's total.
  void MissingParts(const std::vector<std::uint32_t>& missing, std::uint32_t total) {
    Parts(PartsLine::Lost(missing, {}, total, 0));
  }
  // Missing and damaged parts with too little parity: how many more it needs.
  void LostParts(const std::vector<std::uint32_t>& missing, const std::vector<std::uint32_t>& damaged,
                 std::uint32_t total, std::uint32_t needed) {
    Parts(PartsLine::Lost(missing, damaged, total, needed));
  }
  // The part files that hold damaged lines, with the parts they gave.
  void DamagedParts(const std::vector<NamedPart>& parts, std::uint32_t total) {
    Parts(PartsLine::DamagedFiles(parts, total));
  }
  // Second copies of parts, unlike the first, that were left out.
  void SecondCopies(const std::vector<NamedPart>& parts, std::uint32_t total) {
    Parts(PartsLine::SecondCopies(parts, total));
  }
  // Parts rebuilt from parity.
  void RebuiltParts(const std::vector<std::uint32_t>& parts, std::uint32_t total) {
    Parts(PartsLine::Rebuilt(parts, total));
  }

  // Outside programs. ProgramNotFound reports the F(01) message (with the
  // tone and the pause of the status window).
  virtual void ProgramNotFound(const ShortText& message) { LastMessage(message); }
  // A program that is found is not run, for the reason the message gives;
  // shown as a program that is not found.
  virtual void ProgramRefused(const ShortText& message) { ProgramNotFound(message); }
  // Runs the program found at `path` with `args` and waits for its end;
  // `environment` adds to what it inherits.
  virtual ProgramRun RunProgram(ProgramPlace place, const std::string& path, const std::vector<std::string>& args,
                                const ProgramEnvironment& environment) = 0;
  // The archiver's own screen, around its run.
  virtual void OpenArchiver(const ShortText& /*title*/) {}
  virtual void CloseArchiver() {}

  // True once a termination signal asks the job to end: the job then stops
  // at its next step, in order (no NAME.VEK, no half part left), with the
  // F(14) message. The command line's report asks; the full-screen program
  // ends on such a signal by itself.
  virtual bool StopRequested() { return false; }
};

}  // namespace dovetrax

// RecoverJob: reads NAME.!1, NAME.!2, ... by the part reader's rules into a
// fresh NAME.VEK in the current directory, checks it against the first
// trailer's checksum, has the converter turn it back into the file that was
// sent, and unpacks a ZIP or ARJ archive on the archiver screen.
#include "jobs/recover_job.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/file_scan.h"
#include "jobs/job_messages.h"
#include "jobs/job_text_files.h"
#include "jobs/launcher.h"
#include "jobs/line_count_field.h"
#include "jobs/part_name.h"
#include "jobs/part_reader.h"
#include "jobs/source_guard.h"
#include "jobs/status_window_report.h"
#include "jobs/trailer_fields.h"
#include "platform/files/file_delete.h"
#include "platform/files/file_identity.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

// The most body lines one bulk copy takes.
constexpr std::uint64_t kBodyRun = 1u << 20;

struct RecoverRun {
  RecoverRun(JobRun& context, const ShortText& name_stem)
      : job(context), stem(name_stem), text_file(StripPath(StripExtension(name_stem + ".!")) + ".VEK") {}

  JobRun& job;
  ShortText stem;       // the given name before its extension, directory included
  ShortText text_file;  // NAME.VEK, always in the current directory
  bool first_trailer = true;
  bool text_file_started = false;
  std::uint32_t body_lines = 0;
  std::uint32_t total_parts = 1;
  TrailerFields first;  // from the first trailer of the job
  ShortText restored;   // the name the converter restored the file under

  JobReport& report() { return job.report; }
  JobState& state() { return job.state; }
  void Fail(const ShortText& message) { report().LastMessage(message); }
};

// The rebuilt file is started afresh at the first part file, so that lines
// left by an earlier job never stand before the new ones; later part files
// append to it.
bool OpenTextFile(RecoverRun& run) {
  JobState& state = run.state();
  if (run.text_file_started) return OpenOutputText(state, run.text_file);
  run.text_file_started = CreateOutputText(state, run.text_file);
  return run.text_file_started;
}

// The part file that the text file is, if any: NAME.VEK is started afresh
// at the first part file and appended to after every other, so it must be
// none of them. Before the first, every part file of the set is looked at.
std::optional<ShortText> TextFileIsAPartFile(const RecoverRun& run, const ShortText& part_name) {
  if (!run.text_file_started) return PartFileThatIs(run.text_file, run.stem);
  const std::optional<FileIdentity> text = IdentifyFile(run.text_file);
  if (text && text == IdentifyFile(part_name)) return part_name;
  return std::nullopt;
}

void TakeTrailer(RecoverRun& run, const ShortText& line) {
  ++run.state().part_number;
  if (!run.first_trailer) return;
  run.first_trailer = false;
  run.first = ReadTrailerFields(line);
  run.total_parts = run.first.total_parts;
  run.report().TotalParts(run.total_parts);
  run.report().MainFile(run.first.restored_name);
}

// Reads one open part file to its end, appending its body lines; false
// after a failure, whose message is shown.
bool ReadPartFile(RecoverRun& run, const ShortText& part_name) {
  JobState& state = run.state();
  const std::uint32_t part_before = state.part_number;
  PartReader reader;
  reader.StartFile();
  ShortText line;
  LineCountField count(run.report(), run.body_lines);
  bool written = true;
  while (written && !state.input.AtEnd()) {
    if (reader.inside_part() && reader.quote_depth() == 0) {
      // Inside a part only a line that starts with '=' can be a trailer:
      // runs of other lines are body and move in bulk.
      const std::uint64_t copied = state.input.CopyLines(state.output, kBodyRun, '=');
      if (copied > 0) {
        run.body_lines += static_cast<std::uint32_t>(copied);
        written = !state.output.failed();
        count.Advance(copied);
        continue;
      }
    }
    state.input.ReadLine(line);
    switch (reader.Take(line)) {
      case PartReader::LineKind::kTrailer:
        TakeTrailer(run, line);
        break;
      case PartReader::LineKind::kBody:
        ++run.body_lines;
        written = state.output.WriteLine(line);
        count.Step();
        break;
      case PartReader::LineKind::kHeader:
      case PartReader::LineKind::kIgnored:
        break;
    }
  }
  const bool readFailed = state.input.failed();
  state.input.Close();
  const bool closed = state.output.Close();
  if (readFailed) {
    run.Fail(FatalMessage("F(03)", "can't read: " + part_name));
  } else if (!written || !closed) {
    run.Fail(FatalMessage("F(03)", "can't write: " + run.text_file));
  } else if (state.part_number == part_before) {
    // The part number moves on only at a trailer: this file would be tried
    // again and again.
    run.Fail(FatalMessage("F(08)", "no part in: " + part_name));
  } else if (reader.inside_part()) {
    run.Fail(FatalMessage("F(08)", "no trailer in: " + part_name));
  } else {
    return true;
  }
  return false;
}

// The part loop; false after a failure, whose message is shown.
bool RebuildTextFile(RecoverRun& run) {
  JobState& state = run.state();
  while (!state.recovery_finished) {
    const ShortText part_name = PartFileName(run.stem, state.part_number);
    if (!OpenPartText(state, part_name)) {
      state.recovery_finished = true;
      if (std::uint64_t{run.total_parts} + 1 != state.part_number) {
        run.Fail(FatalMessage("F(04)", part_name + " missing."));
        return false;
      }
      return true;
    }
    run.report().PartRead(state.part_number, part_name);
    if (const std::optional<ShortText> part = TextFileIsAPartFile(run, part_name)) {
      state.input.Close();
      state.recovery_finished = true;
      run.Fail(FatalMessage("F(09)", "source would be overwritten: " + *part));
      return false;
    }
    if (!OpenTextFile(run)) {
      state.input.Close();
      state.recovery_finished = true;
      run.Fail(FatalMessage("F(03)", "can't write: " + run.text_file));
      return false;
    }
    if (!ReadPartFile(run, part_name)) {
      state.recovery_finished = true;
      return false;
    }
  }
  return true;
}

// The name the converter reports it restored the file under: the first line
// of its report. Empty when it reports none, or something that is no name
// of a file here.
ShortText ReportedName(const std::string& report) {
  const std::string_view name = std::string_view(report).substr(0, report.find('\n'));
  if (name.empty() || name.size() > ShortText::kMaxLength || name.find('/') != std::string_view::npos) {
    return ShortText();
  }
  return ShortText(name);
}

// Scan, checksum test, conversion back; false after a failure, whose
// message is shown.
bool CheckAndConvert(RecoverRun& run) {
  JobState& state = run.state();
  JobReport& report = run.report();
  report.ClearLineNumber();
  if (!ScanFile(report, state, run.text_file)) {
    run.Fail(FatalMessage("F(02)", "can't read: " + run.text_file));
    return false;
  }
  // What follows "0x", compared exactly: letter case counts.
  if (CarriedChecksum(run.first.checksum_token) != state.checksum_text) {
    run.Fail(FatalMessage("F(05)", "BAD CRC in file: " + run.text_file));
    return false;
  }
  report.State("Convert to VEK file  ");
  report.Destination(run.text_file);
  const LaunchResult converter = RunExternal(run.job, kConverterName, LowerText(run.text_file), true);
  if (!converter.found) return false;
  run.restored = ReportedName(converter.report);
  if (converter.exit_status != 0) {
    // NAME.VEK stays, so that nothing rebuilt is lost.
    run.Fail(FatalMessage("F(06)", "converter failed: " + ShortText(kConverterName)));
    return false;
  }
  DeleteFileInBackground(run.text_file);
  return true;
}

void RunArchiver(RecoverRun& run, const ShortText& title, const ShortText& program,
                 const std::vector<std::string>& arguments) {
  run.report().OpenArchiver(title);
  RunExternal(run.job, program, arguments, false);
  run.report().CloseArchiver();
}

// An archiver would read these as a pattern and unpack whatever matches.
bool ReadsAsPattern(const ShortText& name) { return name.view().find_first_of("*?[") != std::string_view::npos; }

// A ZIP or ARJ archive that came back is unpacked: the file the converter
// restored, by the name it lies under, never the trailer's word and never a
// pattern. Whether the archiver was found or how it ended does not change
// the outcome.
void Unpack(RecoverRun& run, const ShortText& restored) {
  if (restored.empty()) return;
  const ShortText extension = ArchiveExtension(restored);
  const bool zip = extension == "ZIP";
  if (!zip && extension != "ARJ") return;
  const ShortText title = zip ? " PKWARE " : " ARJ ";
  const ShortText program = zip ? "PKUNZIP.EXE" : "ARJ.EXE";
  if (ReadsAsPattern(restored)) {
    run.report().OpenArchiver(title);
    run.report().ProgramRefused(FatalMessage("F(10)", "can't unpack: " + restored));
    run.report().CloseArchiver();
    return;
  }
  std::vector<std::string> arguments;
  if (!zip) arguments.emplace_back("x");
  arguments.push_back(ArchiverFileArgument(restored).str());
  RunArchiver(run, title, program, arguments);
}

}  // namespace

void RecoverJob(JobRun& job, const ShortText& first_part_name) {
  JobState& state = job.state;
  JobReport& report = job.report;
  state.part_number = 1;
  report.Open(" RECOVER PROCESS ");
  const ShortText stem = StripExtension(first_part_name);
  report.State("Recover VEK file  ");
  report.ExportTo("");

  RecoverRun run(job, stem);
  state.recovery_finished = false;

  const bool done = RebuildTextFile(run) && CheckAndConvert(run);
  if (done) Unpack(run, run.restored);
  report.End(done, "Recover file DONE      ");
}

void RecoverJob(JobContext& job, const ShortText& first_part_name) {
  StatusWindowReport window(job.windows, job.cursor);
  JobRun run{window, job.state, job.program_folder};
  RecoverJob(run, first_part_name);
}

}  // namespace dovetrax

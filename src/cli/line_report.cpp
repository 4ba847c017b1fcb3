/*
 * Turns a job's calls into lines of text on one stream, with a progress line redrawn in place
 * between them where ShowsProgress allows it. Part numbers, line counts and a converter's read
 * offset reach Advance, which stores them and decides whether DrawProgress runs. Finished text
 * goes through Line, which first erases the progress line. Open must start each job, because it
 * clears the fields, totals and step the last one left.
 */
#include "cli/line_report.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/files/file_exists.h"
#include "platform/printable_text.h"
#include "platform/program_file_offset.h"
#include "platform/program_passthrough.h"
#include "platform/signals.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

// The bytes of the file one VEK body line carries: a count of lines is told
// as the bytes of the file they stand for.
constexpr std::uint64_t kBytesPerLine = 45;
// At most ten redraws a second.
constexpr std::uint64_t kRedrawMs = 100;
// The rate is told once the step has run this long.
constexpr std::uint64_t kRateAfterMs = 500;
// The progress line stays within a terminal of 80 columns.
constexpr std::size_t kProgressWidth = 79;
// The most of a program's output that -q holds back, to tell if it fails.
constexpr std::size_t kHeldOutput = 16384;

// The value without the blanks that pad it on the screen.
std::string_view Trimmed(std::string_view text) {
  // The result points into `text`, so that string must outlive it. Only spaces are cut, and a
  // value of nothing but spaces gives an empty view.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// "812 B", "45.0 kB", "1.4 MB", "2.3 GB".
std::string Bytes(std::uint64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + " B";
  const char* units[] = {"kB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1000.0;
  std::size_t unit = 0;
  // Units go by 1000: 2,300,000 bytes start as 2300.0 kB and one more division gives 2.3 MB. TB is
  // the last unit, so larger values just grow there.
  while (value >= 1000.0 && unit + 1 < std::size(units)) {
    value /= 1000.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

// "0:07", "12:30", "1:02:03".
std::string Duration(std::uint64_t seconds) {
  char text[32];
  if (seconds >= 3600) {
    // For 3723 seconds: 1 hour, 62 % 60 = 2 minutes and 3 seconds, so "1:02:03".
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
  }
  return text;
}

}  // namespace

void LineReport::Open(const ShortText& title) {
  shown_.clear();
  total_lines_ = 0;
  file_bytes_ = 0;
  part_ = 0;
  parts_ = 0;
  step_.clear();
  StartMeasure();
  // A job that breaks off before End counts as failed, and ExitOf turns that into kExitFailed.
  succeeded_ = false;
  if (verbosity_ != Verbosity::kQuiet) Line("dovetrax: " + std::string(Trimmed(title.view())));
}

void LineReport::End(bool succeeded, const ShortText& done_text) {
  succeeded_ = succeeded;
  // The outcome is told even with -q. A failed job gets no line here, which is why the progress
  // line is erased separately below.
  if (succeeded) Line("dovetrax: " + std::string(Trimmed(done_text.view())));
  EraseProgress();
}

void LineReport::State(const ShortText& text) {
  Field("State", text);
  const std::string step(Trimmed(text.view()));
  // A step told again, differing at most in padding, must not restart its count and rate.
  if (step == step_) return;
  step_ = step;
  part_ = 0;
  StartMeasure();
}

// A line for each part file only when asked for; the progress line tells
// the part in hand.
void LineReport::PartFile(std::uint32_t number, const ShortText& name) {
  if (verbosity_ == Verbosity::kVerbose) Field("Destination", name.view());
  part_ = number;
  // The counts are unchanged; the call only gives the progress line a chance to show the new part
  // number.
  Advance(done_, all_);
}

void LineReport::PartRead(std::uint32_t number, const ShortText& name) {
  if (verbosity_ == Verbosity::kVerbose) Field("Part file", name.view());
  part_ = number;
  Advance(done_, all_);
}

void LineReport::TotalParts(std::uint32_t parts) {
  parts_ = parts;
  Field("Total Parts", std::to_string(parts));
}

void LineReport::ExportTo(const ShortText& addressee) {
  // Field drops blank values, so an empty addressee needs words of its own.
  Field("Export to", addressee.empty() ? std::string_view("Non EXPORT Selected") : addressee.view());
}

void LineReport::FileSize(std::uint64_t kilobytes) {
  file_bytes_ = kilobytes * 1024;
  Field("File size", std::to_string(kilobytes) + " Kbytes");
}

void LineReport::TotalLines(std::uint64_t lines) {
  total_lines_ = lines;
  Field("Total lines", std::to_string(lines));
}

// A new count starts: the line of the last one goes.
void LineReport::ClearLineNumber() {
  EraseProgress();
  StartMeasure();
}

void LineReport::LineNumber(std::uint64_t count) {
  Advance(count * kBytesPerLine, total_lines_ > 0 ? total_lines_ * kBytesPerLine : file_bytes_);
}

// Unlike Note, a message is told even with -q.
void LineReport::Message(MessageLine, const ShortText& text) { Line(Trimmed(text.view())); }

void LineReport::Note(const ShortText& text) {
  if (verbosity_ != Verbosity::kQuiet) Line(Trimmed(text.view()));
}

ProgramRun LineReport::RunProgram(ProgramPlace place, const std::string& path, const std::vector<std::string>& args,
                                  const ProgramEnvironment& environment) {
  std::string command = "dovetrax: Running: " + path;
  for (const std::string& arg : args) command += " " + arg;
  if (verbosity_ != Verbosity::kQuiet) Line(command);
  out_.flush();
  // Quiet, a program's output is told only when it fails.
  std::string held;
  const auto show = [this, &held](std::string_view output) {
    if (verbosity_ == Verbosity::kQuiet) {
      // Only the first kHeldOutput bytes are kept; later output is dropped, so a talkative program
      // can't fill memory.
      if (held.size() < kHeldOutput) held.append(output.substr(0, kHeldOutput - held.size()));
      return;
    }
    EraseProgress();
    out_ << output;
    out_.flush();
  };
  // Progress is measured on the last argument, so an empty list must leave here, before
  // args.back().
  if (place != ProgramPlace::kStatusWindow || args.empty() || !ShowsProgress()) {
    const ProgramRun run = RunPassingOutput(path, args, show, {}, environment);
    if (run.exit_status != 0 && !held.empty()) out_ << held << (held.ends_with('\n') ? "" : "\n");
    return run;
  }
  // The converter reads the file it is given from start to end: how far it
  // has read is how far it has come.
  const std::string input = args.back();
  // A size that can't be found becomes 0, which Advance takes as an unknown total.
  const std::uint64_t size = FindFileSize(ShortText(input)).value_or(0);
  StartMeasure();
  Advance(0, size, true);
  const ProgramRun run = RunPassingOutput(
      path, args, show,
      [this, input, size](int pid) {
        if (const std::optional<std::uint64_t> offset = ProgramFileOffset(pid, input)) Advance(*offset, size);
      },
      environment);
  EraseProgress();
  return run;
}

bool LineReport::StopRequested() { return signals::PendingTermination() != 0; }

void LineReport::Field(const std::string& label, std::string_view value) {
  const std::string text(Trimmed(value));
  if (text.empty() || verbosity_ == Verbosity::kQuiet) return;
  // try_emplace leaves an existing entry alone: "Total Parts" told as 5 twice prints once, and a
  // later 6 prints again.
  auto [entry, added] = shown_.try_emplace(label, text);
  if (!added) {
    if (entry->second == text) return;
    entry->second = text;
  }
  Line("dovetrax: " + label + ": " + text);
}

void LineReport::Line(std::string_view text) {
  EraseProgress();
  std::string line(text);
  for (const auto& [path, shown] : aliases_) {
    // The search resumes behind the inserted text, so a replacement that contains the path is not
    // replaced again without end. This runs before PrintableText, while the paths still have their
    // own bytes.
    for (std::size_t at = line.find(path); at != std::string::npos; at = line.find(path, at + shown.size())) {
      line.replace(at, path.size(), shown);
    }
  }
  out_ << PrintableText(line) << '\n';
  out_.flush();
}

void LineReport::StartMeasure() {
  done_ = 0;
  all_ = 0;
  measure_done_ = 0;
  measure_ms_ = clock_ != nullptr ? clock_->NowMs() : 0;
  drawn_ = false;
}

void LineReport::Advance(std::uint64_t done, std::uint64_t all, bool now) {
  // Counts made from whole lines can pass the total; the cap keeps all_ - done_ from wrapping
  // round below zero.
  done_ = all > 0 ? std::min(done, all) : done;
  all_ = all;
  if (!ShowsProgress()) return;
  // Without a clock there is no limit, and each call draws.
  if (!now && clock_ != nullptr && drawn_ && clock_->NowMs() - drawn_ms_ < kRedrawMs) return;
  DrawProgress();
}

std::string LineReport::ProgressLine(std::uint64_t now_ms) const {
  std::string text = step_.empty() ? std::string("Working") : step_;
  if (part_ > 0) text += "  part " + std::to_string(part_) + (parts_ > 0 ? " of " + std::to_string(parts_) : "");
  text += "  " + Bytes(done_);
  if (all_ > 0) text += " of " + Bytes(all_);
  const std::uint64_t elapsed = now_ms - measure_ms_;
  if (clock_ != nullptr && elapsed >= kRateAfterMs && done_ > measure_done_) {
    const std::uint64_t rate = (done_ - measure_done_) * 1000 / elapsed;
    text += "  " + Bytes(rate) + "/s";
    // Rounded up: 4500 bytes left at 1000 a second gives 5499 / 1000 = 5 seconds. The rate can be
    // 0, as with 1 byte in 2000 ms, and must not divide.
    if (all_ > done_ && rate > 0) text += "  " + Duration((all_ - done_ + rate - 1) / rate) + " left";
  }
  if (text.size() > kProgressWidth) text.resize(kProgressWidth);
  return text;
}

void LineReport::DrawProgress() {
  const std::uint64_t now_ms = clock_ != nullptr ? clock_->NowMs() : 0;
  const std::string text = PrintableText(ProgressLine(now_ms));
  out_ << '\r' << text;
  // Blanks cover the tail of a longer earlier text. The width then keeps the widest text drawn, so
  // EraseProgress clears all of it.
  if (text.size() < progress_width_) out_ << std::string(progress_width_ - text.size(), ' ');
  progress_width_ = std::max(progress_width_, text.size());
  out_.flush();
  drawn_ms_ = now_ms;
  drawn_ = true;
}

void LineReport::EraseProgress() {
  // Zero means nothing is drawn, so output without a progress line gets no stray carriage returns.
  if (progress_width_ == 0) return;
  out_ << '\r' << std::string(progress_width_, ' ') << '\r';
  progress_width_ = 0;
}

}  // namespace dovetrax

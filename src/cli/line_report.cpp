#include "cli/line_report.h"

#include <algorithm>

#include "platform/printable_text.h"
#include "platform/program_passthrough.h"
#include "platform/signals.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

constexpr std::size_t kBarWidth = 30;

// The value without the blanks that pad it on the screen.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string ProgressText(std::uint64_t count, std::uint64_t total) {
  std::string text = "Line number: " + std::to_string(count);
  if (total == 0 || count > total) return text;
  const std::size_t filled = static_cast<std::size_t>(count * kBarWidth / total);
  text += " of " + std::to_string(total) + " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') +
          "] " + std::to_string(count * 100 / total) + "%";
  return text;
}

}  // namespace

void LineReport::Open(const ShortText& title) {
  shown_.clear();
  total_lines_ = 0;
  succeeded_ = false;
  if (verbosity_ != Verbosity::kQuiet) Line("dovetrax: " + std::string(Trimmed(title.view())));
}

void LineReport::End(bool succeeded, const ShortText& done_text) {
  succeeded_ = succeeded;
  if (succeeded) Line("dovetrax: " + std::string(Trimmed(done_text.view())));
  EraseProgress();
}

void LineReport::PartFile(std::uint32_t, const ShortText& name) { Field("Destination", name.view()); }

void LineReport::PartRead(std::uint32_t, const ShortText& name) { Field("Part file", name.view()); }

void LineReport::TotalParts(std::uint32_t parts) { Field("Total Parts", std::to_string(parts)); }

void LineReport::ExportTo(const ShortText& addressee) {
  Field("Export to", addressee.empty() ? std::string_view("Non EXPORT Selected") : addressee.view());
}

void LineReport::FileSize(std::uint64_t kilobytes) { Field("File size", std::to_string(kilobytes) + " Kbytes"); }

void LineReport::TotalLines(std::uint64_t lines) {
  total_lines_ = lines;
  Field("Total lines", std::to_string(lines));
}

// A new count starts: the bar of the last one goes.
void LineReport::ClearLineNumber() { EraseProgress(); }

void LineReport::LineNumber(std::uint64_t count) {
  if (!progress_) return;
  const std::string text = ProgressText(count, total_lines_);
  out_ << '\r' << text;
  if (text.size() < progress_width_) out_ << std::string(progress_width_ - text.size(), ' ');
  progress_width_ = std::max(progress_width_, text.size());
  out_.flush();
}

void LineReport::Message(MessageLine, const ShortText& text) { Line(Trimmed(text.view())); }

void LineReport::Note(const ShortText& text) {
  if (verbosity_ != Verbosity::kQuiet) Line(Trimmed(text.view()));
}

ProgramRun LineReport::RunProgram(ProgramPlace, const std::string& path, const std::vector<std::string>& args) {
  std::string command = "dovetrax: Running: " + path;
  for (const std::string& arg : args) command += " " + arg;
  if (verbosity_ != Verbosity::kQuiet) Line(command);
  out_.flush();
  return RunPassingOutput(path, args, [this](std::string_view output) {
    EraseProgress();
    out_ << output;
    out_.flush();
  });
}

bool LineReport::StopRequested() { return signals::PendingTermination() != 0; }

void LineReport::Field(const std::string& label, std::string_view value) {
  const std::string text(Trimmed(value));
  if (text.empty() || verbosity_ == Verbosity::kQuiet) return;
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
    for (std::size_t at = line.find(path); at != std::string::npos; at = line.find(path, at + shown.size())) {
      line.replace(at, path.size(), shown);
    }
  }
  out_ << PrintableText(line) << '\n';
  out_.flush();
}

void LineReport::EraseProgress() {
  if (progress_width_ == 0) return;
  out_ << '\r' << std::string(progress_width_, ' ') << '\r';
  progress_width_ = 0;
}

}  // namespace dovetrax

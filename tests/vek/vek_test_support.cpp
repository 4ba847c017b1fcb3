// Test helpers for the converter; see vek_test_support.h.
#include "vek_test_support.h"

#include <zlib.h>

#include <cstdlib>
#include <random>

#include "support/program_folder.h"
#include "support/temp_directory.h"
#include "vek/body_lines.h"
#include "vek/line_reader.h"
#include "vek/text_decoder.h"
#include "vek/vek_format.h"

namespace dovetrax::vek::test {

namespace fs = std::filesystem;

// One draw per byte, its low eight bits. The standard fixes the sequence of mt19937, so a seed
// gives the same bytes on every platform.
std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Builds a complete text without running vek, so the name can be one that vek would not record.
// The CRC-32 of the data stands in header and end line alike.
std::string MakeVekText(const std::string& data, const std::string& name) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  const auto crc = static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(data.size())));
  std::string text = *FormatHeaderLine(Header{data.size(), crc, name}) + "\r\n";
  // Room to spare for the body; the resize after it cuts the string to the length EncodeBodyLines
  // returns.
  std::string body(BodyTextSize(data.size()) + 64, '\0');
  body.resize(EncodeBodyLines(bytes, data.size(), 0, body.data()));
  text += body;
  text += FormatEndLine(EndLine{BodyLineCount(data.size()), crc}) + "\r\n";
  return text;
}

// "a\r\nb" gives the line "a" and leaves "b" in rest; without rest the remainder is dropped. A
// lone CR or LF does not split.
std::vector<std::string> SplitCrLf(const std::string& text, std::string* rest) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos;
       end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (rest != nullptr) *rest = text.substr(start);
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A text of 150 bytes in blocks of 64 gives 64, 64, 22 and then empty spans, however often it is
// asked. The spans point into text_ and copy nothing.
std::span<const std::uint8_t> MemorySource::Next() {
  const std::size_t size = std::min(block_size_, text_.size() - position_);
  const auto* start = reinterpret_cast<const std::uint8_t*>(text_.data()) + position_;
  position_ += size;
  return {start, size};
}

Decoded DecodeInMemory(const std::string& text, std::size_t block_size) {
  MemorySource source(text, block_size);
  LineReader lines(source);
  std::string_view line;
  bool too_long = false;
  if (!lines.Next(line, too_long)) return {"no header", ""};
  const std::optional<Header> header = ParseHeaderLine(line);
  if (!header) return {"no header", ""};
  MemorySink sink(4096);
  TextDecoder decoder(*header, sink);
  TakeAllLines(lines, decoder);
  // Must come before sink.bytes is read, or output still held back would be missing from the
  // checksum and the result.
  decoder.FlushOutput();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(sink.bytes.data());
  const auto crc =
      static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(sink.bytes.size())));
  return {decoder.Verdict(crc), sink.bytes};
}

namespace {

// The word in single quotes for the shell.
std::string Quoted(const std::string& word) {
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped one and
  // opens them again: it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('\'');
  return quoted;
}

fs::path VekProgram() { return fs::path(testing::ProgramFolder()) / "vek"; }

}  // namespace

Run RunVek(const fs::path& directory, const std::vector<std::string>& arguments) {
  // The shell records the exit status in a file, so no wait-status decoding
  // is needed here. The records live beside the directory, not in it.
  const fs::path records = directory.parent_path() / (directory.filename().string() + ".run");
  fs::create_directories(records);
  std::string command = "cd ";
  command += Quoted(directory.string());
  command += " && ";
  command += Quoted(VekProgram().string());
  for (const std::string& argument : arguments) {
    command += ' ';
    command += Quoted(argument);
  }
  command += " >";
  command += Quoted((records / "out").string());
  command += " 2>";
  command += Quoted((records / "err").string());
  // The semicolon lets echo run whatever came before, so a failed cd is recorded too.
  command += "; echo $? >";
  command += Quoted((records / "status").string());
  const int shell = std::system(command.c_str());
  Run run;
  if (shell == -1) return run;
  // stoi reads base 10, so "02" followed by a line feed is 2.
  run.status = std::stoi("0" + testing::ReadFile(records / "status"));
  run.out = testing::ReadFile(records / "out");
  run.err = testing::ReadFile(records / "err");
  // Tests list the folder above, where the records lay, and expect no trace of them.
  fs::remove_all(records);
  return run;
}

}  // namespace dovetrax::vek::test

// The vek decoder over any text, in a scratch directory of its own: it
// writes nothing outside the current directory, leaves nothing behind when
// it fails, and when it succeeds has put exactly the recorded file there,
// with the recorded size and CRC-32, under the name the rules give. A text
// that is no VEK text is encoded and decoded again, which must give back
// the same bytes. Each text is decoded once as it is and once with the
// check of every line made good, so that the fuzzer reaches past the line
// checks into the header, the body and the end line.
#include <zlib.h>

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/targets/fuzz_check.h"
#include "fuzz/targets/fuzz_targets.h"
#include "support/temp_directory.h"
#include "vek/convert.h"
#include "vek/decoder.h"
#include "vek/file_io.h"
#include "vek/file_names.h"
#include "vek/line_check.h"
#include "vek/vek_format.h"

namespace dovetrax::fuzz {

namespace {

namespace fs = std::filesystem;

constexpr char kInputName[] = "input.vek";

// Runs `work` with `directory` as the current directory, and gives the
// old one back however `work` ends.
template <typename Work>
vek::Outcome InDirectory(const fs::path& directory, Work work) {
  struct Return {
    fs::path to = fs::current_path();
    ~Return() { fs::current_path(to); }
  } give_back;
  fs::current_path(directory);
  return work();
}

// One line, no control characters: what vek prints is safe on a terminal.
void CheckMessage(const vek::Outcome& outcome) {
  FUZZ_CHECK(!outcome.message.empty() || outcome.ok);
  for (const char c : outcome.message) {
    const auto code = static_cast<unsigned char>(c);
    FUZZ_CHECK(code >= 32 && code != 127);
  }
}

// The first line as vek's line reader sees it: up to LF, a CR before the
// LF not included.
std::string_view FirstLine(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.size() < text.size() && line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::uint32_t Crc32(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

void CheckDecoded(const vek::Outcome& outcome, std::string_view text, const fs::path& work) {
  std::vector<std::string> names = testing::EntryNames(work);
  if (!outcome.ok) {
    // No temporary file, no half file.
    FUZZ_CHECK(names == std::vector<std::string>{kInputName});
    return;
  }
  const std::optional<vek::Header> header = vek::ParseHeaderLine(FirstLine(text));
  FUZZ_CHECK(header.has_value());
  const vek::RestoredName restored = vek::RestoredNameFor(header->name);
  FUZZ_CHECK(!restored.name.empty());
  FUZZ_CHECK(restored.name.find_first_of("/\\") == std::string::npos);
  FUZZ_CHECK(names.size() == 2);
  FUZZ_CHECK(names[0] == restored.name || names[1] == restored.name);
  const fs::path file = work / restored.name;
  FUZZ_CHECK(fs::is_regular_file(fs::symlink_status(file)));
  const std::string bytes = testing::ReadFile(file);
  FUZZ_CHECK(bytes.size() == header->size);
  FUZZ_CHECK(Crc32(bytes) == header->crc);
}

// Encodes the input as data.bin and decodes the text in a second folder.
void CheckRoundTrip(const std::uint8_t* data, std::size_t size, const fs::path& root) {
  const fs::path there = root / "there";
  const fs::path back = root / "back";
  fs::create_directory(there);
  fs::create_directory(back);
  FUZZ_CHECK(testing::WriteFile(there / "data.bin", std::string_view(reinterpret_cast<const char*>(data), size)));
  const vek::Outcome encoded = InDirectory(there, [] { return vek::ConvertFile("data.bin"); });
  CheckMessage(encoded);
  FUZZ_CHECK(encoded.ok);
  FUZZ_CHECK((testing::EntryNames(there) == std::vector<std::string>{"data.VEK", "data.bin"}));
  const vek::Outcome decoded = InDirectory(back, [] { return vek::ConvertFile("../there/data.VEK"); });
  CheckMessage(decoded);
  FUZZ_CHECK(decoded.ok);
  FUZZ_CHECK(testing::EntryNames(back) == std::vector<std::string>{"data.bin"});
  FUZZ_CHECK(testing::ReadFile(back / "data.bin") == std::string(reinterpret_cast<const char*>(data), size));
}

// The text with the last two characters of every line (before its CR LF
// or LF) replaced by the check of the rest at its line number.
std::string WithChecksMadeGood(std::string_view text) {
  std::string repaired(text);
  std::uint64_t line_number = 1;
  for (std::size_t start = 0; start < repaired.size(); ++line_number) {
    std::size_t end = repaired.find('\n', start);
    const std::size_t next = end == std::string::npos ? repaired.size() : end + 1;
    if (end == std::string::npos) end = repaired.size();
    if (end > start && repaired[end - 1] == '\r') --end;
    if (end - start >= vek::kCheckLength) {
      vek::AppendCheck(repaired.data() + start, end - start - vek::kCheckLength, line_number);
    }
    start = next;
  }
  return repaired;
}

void DecodeOnce(std::string_view text) {
  // Everything happens below `root`; the decoder runs in root/work, so a
  // file written outside its current directory shows up in root.
  const testing::TempDirectory scratch;
  const fs::path& root = scratch.path();
  const fs::path work = root / "work";
  fs::create_directory(work);
  FUZZ_CHECK(testing::WriteFile(work / kInputName, text));

  const vek::Outcome outcome = InDirectory(work, [] {
    int error = 0;
    const int fd = vek::OpenForReading(kInputName, error);
    FUZZ_CHECK(fd >= 0);
    vek::Outcome result = vek::DecodeFile(fd, kInputName);
    vek::CloseFile(fd);
    return result;
  });
  CheckMessage(outcome);
  FUZZ_CHECK(testing::EntryNames(root) == std::vector<std::string>{"work"});
  FUZZ_CHECK(testing::ReadFile(work / kInputName) == text);
  CheckDecoded(outcome, text, work);
}

}  // namespace

void FuzzVekDecoder(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  DecodeOnce(text);
  const std::string repaired = WithChecksMadeGood(text);
  if (repaired != text) DecodeOnce(repaired);
  if (!text.starts_with(vek::kHeaderTag)) {
    const testing::TempDirectory scratch;
    CheckRoundTrip(data, size, scratch.path());
  }
}

}  // namespace dovetrax::fuzz

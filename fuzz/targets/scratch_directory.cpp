/*
 * Makes a place on disk and fills, lists and reads it, with creation and writing put to
 * FUZZ_CHECK.
 */
#include "fuzz/targets/scratch_directory.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "fuzz/targets/fuzz_check.h"

namespace dovetrax::fuzz {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "dovetrax-fuzz-XXXXXX").string();
  // mkdtemp replaces the X's in place, so path_ is set only afterwards.
  FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::string> EntryNames(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order.
  std::sort(names.begin(), names.end());
  return names;
}

void WriteBytes(const fs::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing flushes the buffer, so the check sees late write errors too.
  out.close();
  FUZZ_CHECK(out.good());
}

std::string ReadBytes(const fs::path& file) {
  // A file that cannot be opened reads as empty.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace dovetrax::fuzz

/*
 * Ties a directory's life to an object: the constructor makes it, the members work on names below
 * it, and the destructor removes it. The members build a full path and leave the file work to the
 * free functions or the filesystem library.
 */
#include "support/temp_directory.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dovetrax::testing {

namespace fs = std::filesystem;

TempDirectory::TempDirectory() {
  // mkdtemp writes over the six X's in place, so afterwards this string holds the real name.
  std::string pattern = (fs::temp_directory_path() / "dovetrax-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
  root_ = pattern;
}

TempDirectory::~TempDirectory() {
  // A test may leave the directory without write permission.
  std::error_code ignored;
  // Entries can't be removed from a directory without write permission; the error code keeps both
  // calls from throwing in a destructor.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void TempDirectory::Write(const std::string& name, std::string_view bytes) const { WriteFile(Path(name), bytes); }

std::string TempDirectory::Read(const std::string& name) const { return ReadFile(Path(name)); }

void TempDirectory::MakeDirectory(const std::string& name) const { fs::create_directories(Path(name)); }

bool TempDirectory::Exists(const std::string& name) const { return fs::exists(fs::symlink_status(Path(name))); }

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in good().
  out.close();
  return out.good();
}

std::vector<std::string> EntryNames(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator gives entries in no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace dovetrax::testing

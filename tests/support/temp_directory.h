// A fresh directory under the system's temporary folder for one test (or
// one fuzz input), removed with everything in it when the object goes, and
// the plain file reads and writes the tests make around it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dovetrax::testing {

class TempDirectory {
 public:
  // Throws std::runtime_error when no directory can be made.
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  const std::string& root() const { return root_; }
  // A name inside the directory.
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

  void Write(const std::string& name, std::string_view bytes) const;
  std::string Read(const std::string& name) const;
  void MakeDirectory(const std::string& name) const;
  // True for any entry of that name, a dangling link included.
  bool Exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
  std::string root_;
};

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);
// Writes the file afresh; false when it could not be written in full.
bool WriteFile(const std::filesystem::path& file, std::string_view bytes);
// The names in a directory, sorted; links and other odd entries included.
std::vector<std::string> EntryNames(const std::filesystem::path& directory);

}  // namespace dovetrax::testing

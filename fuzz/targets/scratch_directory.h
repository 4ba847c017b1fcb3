// A fresh directory under the system's temporary folder for a target's
// files, removed with everything in it when the object goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dovetrax::fuzz {

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The names in a directory, sorted; links and other odd entries included.
std::vector<std::string> EntryNames(const std::filesystem::path& directory);

void WriteBytes(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);
std::string ReadBytes(const std::filesystem::path& file);

}  // namespace dovetrax::fuzz

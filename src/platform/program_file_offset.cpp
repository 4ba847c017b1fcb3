/*
 * Matches by file identity, not by name: the path is resolved once, then the process's descriptors
 * are tried in directory order until one refers to the same file and yields a position.
 */
#include "platform/program_file_offset.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace dovetrax {

std::optional<std::uint64_t> ProgramFileOffset(int pid, const std::string& path) {
  struct stat wanted {};
  if (::stat(path.c_str(), &wanted) != 0) return std::nullopt;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  const std::unique_ptr<DIR, int (*)(DIR*)> fds(::opendir(folder.c_str()), ::closedir);
  if (!fds) return std::nullopt;
  while (const dirent* entry = ::readdir(fds.get())) {
    if (entry->d_name[0] == '.') continue;
    struct stat open_file {};
    // Follows the link to the open file; a descriptor closed since it was listed fails here and is
    // skipped.
    if (::stat((folder + "/" + entry->d_name).c_str(), &open_file) != 0) continue;
    // Inode numbers are unique only within one device, so both must agree.
    if (open_file.st_dev != wanted.st_dev || open_file.st_ino != wanted.st_ino) continue;
    const std::string info = "/proc/" + std::to_string(pid) + "/fdinfo/" + entry->d_name;
    std::FILE* file = std::fopen(info.c_str(), "re");
    if (file == nullptr) continue;
    unsigned long long position = 0;
    // The blank in the format also matches a tab: "pos:", tab, "4096" gives 4096.
    const bool read = std::fscanf(file, "pos: %llu", &position) == 1;
    std::fclose(file);
    if (read) return position;
  }
  return std::nullopt;
}

}  // namespace dovetrax

// The file operations of vek on POSIX descriptors: whole reads and writes,
// a temporary file that is placed under its real name only when complete,
// and the byte-for-byte comparison that decides whether an existing file
// already holds what would be written. Links are never followed for
// writing. Failures come back as an errno value; nothing here prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dovetrax::vek {

// Opens a file for reading (following links, which reading may do); -1
// with `error` set when that fails.
int OpenForReading(const std::string& path, int& error);
void CloseFile(int fd);
// True when the file's first bytes are `prefix`; the read offset stays.
bool BeginsWith(int fd, std::string_view prefix);

// Reads until `size` bytes are in or the file ends; returns the count, or
// -1 with `error` set.
long ReadFull(int fd, std::uint8_t* data, std::size_t size, int& error);
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, int& error);
bool WriteAllAt(int fd, const std::uint8_t* data, std::size_t size, long offset, int& error);

// A new file in the current directory under a name of its own, created with
// O_CREAT | O_EXCL | O_NOFOLLOW. The destructor removes it unless it was
// placed.
class TempFile {
 public:
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  bool Create(int& error);
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  // Closes the descriptor; false (with `error`) when the last writes failed.
  bool Close(int& error);

  // Puts the file under `target`, replacing what is there (a link is
  // replaced itself, never its target).
  bool PlaceReplacing(const std::string& target, int& error);

  // Puts the file under `target` only when nothing of that name exists.
  enum class Placement { kPlaced, kExists, kFailed };
  Placement PlaceWithoutReplacing(const std::string& target, int& error);

 private:
  void Discard();

  int fd_ = -1;
  std::string name_;
};

// Whether `name` is a regular file (not a link) whose bytes equal those of
// the file `reference`.
enum class Sameness { kSame, kDifferent, kFailed };
Sameness CompareFiles(const std::string& name, const std::string& reference, int& error);

// What stands under `name` in the current directory, links not followed.
struct Existing {
  bool exists = false;
  bool regular = false;
  std::uint64_t size = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};
Existing LookUp(const std::string& name);
// The same for an open file.
Existing LookUp(int fd);

// The spelling under which `name` already exists in the current directory
// when letter case is disregarded (A..Z against a..z), the first such entry
// in byte order; `name` itself when there is none.
std::string ExistingSpelling(const std::string& name);

// The system's text for an errno value.
std::string ErrorText(int error);

}  // namespace dovetrax::vek

// The file operations of vek on POSIX descriptors: whole reads and writes,
// an output file that is placed under its real name only when complete,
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
bool WriteAllAt(int fd, const std::uint8_t* data, std::size_t size, long offset, int& error);

// The output file, made in the current directory without a name
// (O_TMPFILE) and linked under its real name only when complete, so that
// nothing is left behind however vek ends, even by SIGKILL. Where the file
// system has no unnamed files it is a named temporary (O_CREAT | O_EXCL |
// O_NOFOLLOW) that SIGINT, SIGTERM and SIGHUP remove. Either way it is open
// for reading and writing. The destructor discards it unless it was placed.
class TempFile {
 public:
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  bool Create(int& error);
  // The same for the text of an encoding, which is the file the starting
  // program hands over when it hands one (text_handover.h).
  bool CreateText(int& error);
  // The named form alone, as on a file system without unnamed files.
  bool CreateNamed(int& error);
  int fd() const { return fd_; }

  // Puts the file under `target`, replacing what is there (a link is
  // replaced itself, never its target).
  bool PlaceReplacing(const std::string& target, int& error);

  // Puts the file under `target` only when nothing of that name exists.
  enum class Placement { kPlaced, kExists, kFailed };
  Placement PlaceWithoutReplacing(const std::string& target, int& error);

 private:
  void Discard();
  Placement LinkUnnamed(const std::string& target, int& error);
  Placement PlaceNamedWithoutReplacing(const std::string& target, int& error);
  bool Placed(int& error);

  int fd_ = -1;
  std::string name_;  // empty for an unnamed file
};

// Whether `name` is a regular file (not a link) whose bytes equal those of
// the open file `reference`, read from its start.
enum class Sameness { kSame, kDifferent, kFailed };
Sameness CompareFiles(const std::string& name, int reference, int& error);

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

// The system's text for an errno value.
std::string ErrorText(int error);

}  // namespace dovetrax::vek

// A file that an outside program writes while this one reads it. It is
// made without a name in the current directory (O_TMPFILE) and handed to
// the program by a path under /proc; a reader waits, with no timer, until
// the bytes it asks for are there or the writer is said to be done. Each
// thread that waits has a Waiter of its own; reads and WriterDone may come
// from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/file_identity.h"

namespace dovetrax {

class GrowingFile {
 public:
  GrowingFile() = default;
  GrowingFile(const GrowingFile&) = delete;
  GrowingFile& operator=(const GrowingFile&) = delete;
  ~GrowingFile();

  // False when the current directory's file system makes no unnamed files
  // or the file cannot be watched.
  bool Create();
  // The path by which another process opens the same file.
  std::string PathForOthers() const;
  std::optional<FileIdentity> identity() const;

  // What one thread waits with; the file must outlive it.
  class Waiter {
   public:
    explicit Waiter(const GrowingFile& file);
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;
    ~Waiter();
    // False when the file cannot be watched: every wait then fails.
    bool ok() const { return watch_ >= 0; }
    // Waits until the file holds `end` bytes or the writer is done; true
    // when it holds them.
    bool WaitFor(std::uint64_t end);

   private:
    const GrowingFile& file_;
    int watch_ = -1;           // inotify: the file was written
    std::uint64_t known_ = 0;  // the size last seen
  };

  // Reads `size` bytes at `offset`, all of them there already.
  bool ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const;
  // The writer has ended (or the reader is to stop waiting): every wait
  // ends, now and later.
  void WriterDone();

 private:
  int fd_ = -1;
  int wake_ = -1;  // eventfd: the writer is done; never read, so every waiter sees it
  std::atomic<bool> done_{false};
};

}  // namespace dovetrax

// A file written as raw bytes straight from the caller's buffers, never
// through a link: the counterpart of RawReader for bytes already laid out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dovetrax {

class RawWriter {
 public:
  RawWriter() = default;
  RawWriter(const RawWriter&) = delete;
  RawWriter& operator=(const RawWriter&) = delete;
  ~RawWriter();

  // A new file; false when anything stands under the name.
  bool CreateNew(const std::string& path);
  // An existing regular file, written at its end.
  bool OpenAppend(const std::string& path);
  // An existing regular file, for WriteAt (which a file opened for
  // appending would append).
  bool OpenExisting(const std::string& path);
  bool is_open() const { return fd_ >= 0; }

  // Both false once a write has failed (and every later one too).
  bool Write(const void* bytes, std::size_t size);
  bool WriteAt(std::uint64_t offset, const void* bytes, std::size_t size);
  // False when a write or the close failed.
  bool Close();

 private:
  bool Open(const std::string& path, int flags);

  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace dovetrax

// A file whose regions are written, read, compared and moved by their
// offsets: the recover job's NAME.VEK, into which every part goes straight
// to its place, and the scratch file that holds parts until their place is
// known. Nothing is buffered; the first failure sticks (failed()), and
// every later call fails too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "text/short_text.h"

namespace dovetrax {

class RegionFile {
 public:
  RegionFile();
  ~RegionFile();
  RegionFile(const RegionFile&) = delete;
  RegionFile& operator=(const RegionFile&) = delete;

  // Creates the file afresh (truncating one that exists), never through a
  // link; false when it cannot be made.
  bool Create(const ShortText& name);
  // Makes a new scratch file (scratch_file.h) this file.
  bool CreateScratch();
  bool is_open() const { return fd_ >= 0; }
  bool failed() const { return failed_; }
  // One past the last byte written (or the size cut back to).
  std::uint64_t size() const { return size_; }

  bool WriteAt(std::uint64_t offset, std::string_view bytes);
  bool ReadAt(std::uint64_t offset, char* bytes, std::size_t size);
  // Writes at the end; `at` is told where.
  bool Append(std::string_view bytes, std::uint64_t& at);
  // Copies `size` bytes from `offset` to `to` at `to_offset` (the same
  // file too, where the regions do not overlap).
  bool CopyTo(std::uint64_t offset, std::uint64_t size, RegionFile& to, std::uint64_t to_offset);
  // True when the bytes from `offset` are `bytes`; false when they differ
  // or cannot be read.
  bool Holds(std::uint64_t offset, std::string_view bytes);
  // True when `size` bytes from `offset` are those of `other` from
  // `other_offset`.
  bool SameAs(std::uint64_t offset, RegionFile& other, std::uint64_t other_offset, std::uint64_t size);
  // Cuts the file (or lengthens it with zeros) to `size` bytes.
  bool Truncate(std::uint64_t size);
  // False when anything failed or the close did.
  bool Close();

 private:
  bool Start(int fd);
  char* Buffer();

  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;  // for copies and comparisons, made when first needed
};

}  // namespace dovetrax

// Whole writes, single reads and copies on open descriptors, each retried
// after an interruption by a signal: the one place the program and vek
// write a buffer out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dovetrax {

// Writes all `count` bytes; false on an error, with errno saying why (EIO
// when the system wrote nothing without an error).
bool WriteAll(int fd, const void* bytes, std::size_t count);

// Reads up to `capacity` bytes; -1 on an error.
long ReadSome(int fd, char* buffer, std::size_t capacity);

// Reads exactly `size` bytes from `offset`; false when they are not all
// there or on an error.
bool ReadAllAt(int fd, char* buffer, std::size_t size, std::uint64_t offset);
// Writes all `size` bytes at `offset`; false on an error.
bool WriteAllAt(int fd, const void* bytes, std::size_t size, std::uint64_t offset);

// Copies descriptor `in` to its end into `out`; false on an error, with
// errno saying why.
bool CopyToEnd(int in, int out);

}  // namespace dovetrax

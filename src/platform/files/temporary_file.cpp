/*
 * Makes temporary files in the current directory, either by one open without a name or by trying
 * random hidden names until an exclusive create succeeds. The scratch file code tries the unnamed
 * way first and falls back to a name only when NoUnnamedFiles accepts the errno.
 */
#include "platform/files/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>

namespace dovetrax {

namespace {

constexpr int kNameAttempts = 64;

std::string NameCandidate(std::string_view prefix, std::mt19937_64& random) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = "./.";
  name += prefix;
  name += '-';
  std::uint64_t bits = random();
  // Lowest four bits first: bits ending in 0x2f give "f2"; twelve digits use 48 of the 64 bits.
  for (int i = 0; i < 12; ++i, bits >>= 4) name.push_back(kHex[bits & 15]);
  name += ".tmp";
  return name;
}

}  // namespace

int OpenUnnamedFile(mode_t mode) {
  int fd;
  do {
    fd = ::open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// EISDIR and EINVAL come from kernels that do not know O_TMPFILE at all.
bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

int CreateNamedTemporary(std::string_view prefix, mode_t mode, std::string& name,
                         void (*arm)(const std::string&), void (*disarm)()) {
  std::mt19937_64 random(std::random_device{}());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = NameCandidate(prefix, random);
    // Armed before the file exists, so that no moment leaves it unguarded.
    if (arm != nullptr) arm(candidate);
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      // Set only on success, with the name still armed; a failure leaves the caller's string
      // untouched.
      name = candidate;
      return fd;
    }
    // Saved because disarm may change errno, which the test below and the caller need.
    const int error = errno;
    if (disarm != nullptr) disarm();
    if (error != EEXIST) {
      errno = error;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

}  // namespace dovetrax

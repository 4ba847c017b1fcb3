/*
 * Copies standard input into a file in a newly made folder, and removes both when the object goes.
 * Take records the folder and the file as soon as each exists, so the destructor also clears up
 * after a Take that failed halfway.
 */
#include "platform/standard_input_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files/descriptor_io.h"

namespace dovetrax {

namespace {

std::string TemporaryRoot() {
  const char* root = std::getenv("TMPDIR");
  return root != nullptr && root[0] == '/' ? std::string(root) : std::string("/tmp");
}

}  // namespace

StandardInputCopy::~StandardInputCopy() {
  // The file goes first, because rmdir removes only an empty folder.
  if (!path_.empty()) ::unlink(path_.c_str());
  if (!folder_.empty()) ::rmdir(folder_.c_str());
}

bool StandardInputCopy::Take(const std::string& name, std::string& error) {
  std::string pattern = TemporaryRoot() + "/dovetrax-input.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "can't make a folder in " + TemporaryRoot() + ": " + std::strerror(errno);
    return false;
  }
  folder_ = pattern;
  const std::string path = folder_ + "/" + name;
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    error = "can't write " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  const bool copied = CopyToEnd(STDIN_FILENO, out);
  // close may change errno, so the copy's own error is kept first.
  const int saved = errno;
  // A delayed write error may surface only here, so close also decides success.
  const bool closed = ::close(out) == 0;
  if (!copied || !closed) {
    error = std::string(copied ? "can't write " + path : std::string("can't read standard input")) + ": " +
            std::strerror(copied ? errno : saved);
    return false;
  }
  return true;
}

}  // namespace dovetrax

// Standard input kept as a file, for a job that reads its input by name and
// more than once: a message piped to the command line. The copy lies in a
// folder of its own under TMPDIR (or /tmp), readable by this user alone,
// and goes with the object.
#pragma once

#include <string>

namespace dovetrax {

class StandardInputCopy {
 public:
  StandardInputCopy() = default;
  StandardInputCopy(const StandardInputCopy&) = delete;
  StandardInputCopy& operator=(const StandardInputCopy&) = delete;
  ~StandardInputCopy();

  // Reads standard input to its end into FOLDER/`name`; false with `error`
  // saying why when it cannot.
  bool Take(const std::string& name, std::string& error);
  // The copy's path, once taken.
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

}  // namespace dovetrax

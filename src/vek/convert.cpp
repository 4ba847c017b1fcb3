// Choosing the direction of a conversion; see convert.h.
#include "vek/convert.h"

#include "vek/decoder.h"
#include "vek/encoder.h"
#include "vek/file_io.h"
#include "vek/name_escape.h"
#include "vek/vek_format.h"

namespace dovetrax::vek {

namespace {

// Opens the file for reading and hands it to `convert` when it is a regular
// file; closes it after.
template <typename Convert>
Outcome WithRegularFile(const std::string& path, Convert convert) {
  int error = 0;
  const int fd = OpenForReading(path, error);
  if (fd < 0) {
    return Outcome::Failure("cannot open " + PrintableName(path) + ": " + ErrorText(error));
  }
  const Outcome outcome =
      LookUp(fd).regular ? convert(fd) : Outcome::Failure(PrintableName(path) + " is not a regular file");
  CloseFile(fd);
  return outcome;
}

}  // namespace

Outcome ConvertFile(const std::string& path) {
  return WithRegularFile(path, [&](int fd) {
    return BeginsWith(fd, kHeaderTag) ? DecodeFile(fd, path) : EncodeFile(fd, path);
  });
}

Outcome CheckFile(const std::string& path) {
  return WithRegularFile(path, [&](int fd) {
    if (!BeginsWith(fd, kHeaderTag)) return Outcome::Failure(PrintableName(path) + " is not a VEK 2.0 text");
    return CheckText(fd, path);
  });
}

}  // namespace dovetrax::vek

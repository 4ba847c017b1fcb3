// Choosing the direction of a conversion; see convert.h.
#include "vek/convert.h"

#include "vek/decoder.h"
#include "vek/encoder.h"
#include "vek/file_io.h"
#include "vek/name_escape.h"
#include "vek/vek_format.h"

namespace dovetrax::vek {

Outcome ConvertFile(const std::string& path) {
  int error = 0;
  const int fd = OpenForReading(path, error);
  if (fd < 0) {
    return Outcome::Failure("cannot open " + PrintableName(path) + ": " + ErrorText(error));
  }
  Outcome outcome;
  if (!LookUp(fd).regular) {
    outcome = Outcome::Failure(PrintableName(path) + " is not a regular file");
  } else if (BeginsWith(fd, kHeaderTag)) {
    outcome = DecodeFile(fd, path);
  } else {
    outcome = EncodeFile(fd, path);
  }
  CloseFile(fd);
  return outcome;
}

Outcome CheckFile(const std::string& path) {
  int error = 0;
  const int fd = OpenForReading(path, error);
  if (fd < 0) {
    return Outcome::Failure("cannot open " + PrintableName(path) + ": " + ErrorText(error));
  }
  Outcome outcome;
  if (!LookUp(fd).regular) {
    outcome = Outcome::Failure(PrintableName(path) + " is not a regular file");
  } else if (!BeginsWith(fd, kHeaderTag)) {
    outcome = Outcome::Failure(PrintableName(path) + " is not a VEK 2.0 text");
  } else {
    outcome = CheckText(fd, path);
  }
  CloseFile(fd);
  return outcome;
}

}  // namespace dovetrax::vek

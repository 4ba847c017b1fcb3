// An exclusive lock (flock) on a job's text file, so that two jobs never
// write one NAME.VEK. The lock stands on the file itself, made when it is
// not there yet; the job holds it from creating the file to deleting it.
// The file is opened without following a link and is never truncated here.
#pragma once

#include "text/short_text.h"

namespace dovetrax {

class FileLock {
 public:
  enum class Outcome : unsigned char {
    kLocked,  // held by this object until Release or its end
    kBusy,    // another job holds it: nothing was written
    kFailed,  // the file cannot be opened for writing (a link in its place, no permission)
  };

  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens (creating it when missing) and locks the file the DOS name
  // resolves to, without waiting. Locked means the lock stands on the file
  // that lies under the name now, not on one deleted or replaced meanwhile.
  Outcome Lock(const ShortText& name);
  bool held() const { return fd_ >= 0; }
  // True when Lock made the file (it was not there before).
  bool created() const { return created_; }
  // Cuts the locked file to nothing and marks it so (its modification time
  // the first second of 1970), so that Untouched tells whether anything
  // has written it since; false on an error.
  bool Clear();
  // True when the file Clear emptied still lies under the name, and nothing
  // has written or truncated it since.
  bool Untouched() const;
  // True when the locked file still lies under the name.
  bool StillNamed() const;
  // Deletes the locked file's name when it is still the locked file.
  void DeleteIfHeld();
  void Release();

 private:

  int fd_ = -1;
  bool created_ = false;
  ShortText name_;
};

}  // namespace dovetrax

// The mail filter's spool, kept as a Maildir keeps mail: a message is
// written into tmp/, flushed, and only then given a name where readers
// look, so that a crash never leaves half a message there. The spool knows
// files and folders only; what a message holds is the jobs' business.
//
//   ROOT/lock          the lock (flock) that every change is made under
//   ROOT/tmp/          a message while it is written
//   ROOT/sets/ID/      one set: "key" (its checksum, total and name, a line
//                      each), its messages in msg/, and notes ("layout",
//                      "reason") written whole under their names
//   ROOT/restored/ID   a set restored: its key lines and the path it went to
//
// Every folder is made for this user alone. Changes to a folder are
// flushed with it, so what a call reports done is on the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dovetrax {

struct SpooledFile {
  std::string path;
  std::string name;        // the last component
  std::int64_t mtime = 0;  // seconds since the epoch
  std::uint64_t size = 0;
};

class Spool {
 public:
  explicit Spool(std::string root) : root_(std::move(root)) {}
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;
  ~Spool() { Unlock(); }

  const std::string& root() const { return root_; }

  // Makes the spool's folders where they are missing; false with errno
  // set when one cannot be made.
  bool Prepare();

  // Copies descriptor `in` to its end into a new file of tmp/ and flushes
  // it. Its path; empty with errno set when it cannot be written whole
  // (the part written is gone again).
  std::string Store(int in);
  // Removes a file of tmp/ (or any file of the spool).
  static void Discard(const std::string& path);
  // Files of tmp/ older than `seconds`, left by a run that did not end,
  // are removed.
  void SweepTemporary(std::int64_t now, std::int64_t seconds);

  // One try at the exclusive lock; false at once when another run holds
  // it (errno EWOULDBLOCK) or it cannot be had. Kept until Unlock.
  bool TryLock();
  void Unlock();

  // The sets. `id` is a short word of letters, digits and '-'.
  std::vector<std::string> SetIds() const;
  // The key lines of a set; nothing when there is none.
  std::optional<std::string> SetKey(const std::string& id) const;
  // The record of a restored set (MarkRestored); nothing when there is none.
  std::optional<std::string> ReadRestored(const std::string& id) const;
  // Makes the set with its key when it is new, and gives it the message at
  // `path` (a file of the spool) under `name` as a second link.
  bool AddMessage(const std::string& id, const std::string& key, const std::string& path, const std::string& name);
  std::vector<SpooledFile> Messages(const std::string& id) const;
  // The names of the set's messages, in name order, without a look at
  // each file: what a delivery needs to tell whether the set is whole.
  std::vector<std::string> MessageNames(const std::string& id) const;
  std::string MessagePath(const std::string& id, const std::string& name) const {
    return SetFolder(id) + "/msg/" + name;
  }
  // A message's link in a set removed.
  bool RemoveMessage(const std::string& path);
  bool WriteNote(const std::string& id, const std::string& note, const std::string& text);
  std::optional<std::string> ReadNote(const std::string& id, const std::string& note) const;
  // The set's folder and all it holds.
  bool RemoveSet(const std::string& id);

  // The record of a restored set: its key, then the path, a line each.
  bool MarkRestored(const std::string& id, const std::string& key, const std::string& path);
  std::vector<SpooledFile> RestoredRecords() const;
  bool RemoveRestored(const std::string& id);

  // A name no other file of the spool has had: TIME.PPID_RANDOM.HOST.
  static std::string UniqueName();

 private:
  std::string SetFolder(const std::string& id) const { return root_ + "/sets/" + id; }

  std::string root_;
  int lock_ = -1;
};

}  // namespace dovetrax

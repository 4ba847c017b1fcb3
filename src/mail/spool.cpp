/*
 * Keeps messages and small records on disk so that a name appears where readers look only once the
 * bytes behind it are flushed. Store writes a message into tmp/, AddMessage gives that same file a
 * second link in a set's msg/, and Discard can then drop the first name. Keys, notes and restored
 * records are instead written beside their final name and renamed over it. No method here takes
 * the lock itself: the caller must have had true from TryLock before it changes anything.
 */
#include "mail/spool.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <memory>
#include <random>

#include "platform/files/descriptor_io.h"

namespace dovetrax {

namespace {

// The umask can take bits away from these modes but never add any.
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// A name that is already there counts as made, whatever its mode, so Prepare can run at every
// start.
bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), kFolderMode) == 0 || errno == EEXIST; }

// The folder and every one above it that is missing.
bool MakeFolders(const std::string& path) {
  // The search starts at 1 to pass over the leading '/' of an absolute path. For "/a/b/c" the loop
  // makes "/a" and "/a/b", and the last call makes the whole path.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (!MakeFolder(path.substr(0, slash))) return false;
  }
  return MakeFolder(path);
}

// Flushes a folder, so that the names made or removed in it are on disk.
bool FlushFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::fsync(fd) == 0;
  ::close(fd);
  return flushed;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Writes `text` whole under `path`: into a file beside it first, flushed,
// then renamed over it.
bool WriteWhole(const std::string& path, const std::string& text) {
  // The temporary file lies in the same folder, so the rename stays within one file system and
  // replaces the old text in one step. FilesOf passes over the ".new" ending.
  const std::string temporary = path + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  if (fd < 0) return false;
  bool written = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  // The close stands first so that it runs even when the writing failed.
  written = ::close(fd) == 0 && written;
  // False from this flush means the new text already stands under its name but may not survive a
  // crash.
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return FlushFolder(FolderOf(path));
  // The unlink may set errno, and the caller is to see why the writing failed.
  const int saved = errno;
  ::unlink(temporary.c_str());
  errno = saved;
  return false;
}

// An empty file gives an empty string; only a failed open or read gives nothing. With full reads
// the text stops growing at 65536 bytes, and the rest of a longer file is left out.
std::optional<std::string> ReadSmall(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  long got = 0;
  while ((got = ReadSome(fd, buffer, sizeof buffer)) > 0 && text.size() < (1u << 16)) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (got < 0) return std::nullopt;
  return text;
}

// The regular files of a folder, in name order; those whose names end in
// ".new" (a note being written) are left out.
std::vector<SpooledFile> FilesOf(const std::string& folder) {
  std::vector<SpooledFile> files;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  // A folder that cannot be opened looks like an empty one, which lets RemoveSet go on when msg/
  // is already gone.
  if (!dir) return files;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name.ends_with(".new")) continue;
    SpooledFile file{folder + "/" + name, name};
    struct stat info {};
    // lstat does not follow symbolic links, so these are left out, as are folders such as msg/ and
    // files that vanished since readdir named them.
    if (::lstat(file.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    file.mtime = info.st_mtime;
    file.size = static_cast<std::uint64_t>(info.st_size);
    files.push_back(file);
  }
  // Names compare byte by byte, so "10" comes before "9".
  std::sort(files.begin(), files.end(), [](const SpooledFile& a, const SpooledFile& b) { return a.name < b.name; });
  return files;
}

}  // namespace

bool Spool::Prepare() {
  return MakeFolders(root_) && MakeFolder(root_ + "/tmp") && MakeFolder(root_ + "/sets") &&
         MakeFolder(root_ + "/restored");
}

std::string Spool::Store(int in) {
  const std::string path = root_ + "/tmp/" + UniqueName();
  // With O_EXCL a name already taken makes the call fail instead of overwriting another message.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
  if (fd < 0) return {};
  bool stored = CopyToEnd(in, fd) && ::fsync(fd) == 0;
  int saved = errno;
  // A close error counts only when all before it went well; otherwise errno keeps the first
  // failure.
  if (::close(fd) != 0 && stored) {
    stored = false;
    saved = errno;
  }
  if (stored) return path;
  ::unlink(path.c_str());
  errno = saved;
  return {};
}

// For a message already linked into a set only this name goes; its bytes stay under the other
// link.
void Spool::Discard(const std::string& path) { ::unlink(path.c_str()); }

void Spool::SweepTemporary(std::int64_t now, std::int64_t seconds) {
  for (const SpooledFile& file : FilesOf(root_ + "/tmp")) {
    // With now 1000 and seconds 600, a file of time 399 goes and one of time 400 stays.
    if (now - file.mtime > seconds) ::unlink(file.path.c_str());
  }
}

bool Spool::TryLock() {
  if (lock_ >= 0) return true;
  const std::string path = root_ + "/lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode);
  if (fd < 0) return false;
  // The lock belongs to this open of the file, so a second Spool on the same root is refused even
  // within one process.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return false;
  }
  lock_ = fd;
  return true;
}

void Spool::Unlock() {
  if (lock_ < 0) return;
  ::close(lock_);  // the lock goes with the descriptor
  // Marks the lock as given up, so that the destructor's call after an explicit Unlock closes
  // nothing twice.
  lock_ = -1;
}

std::vector<std::string> Spool::SetIds() const {
  std::vector<std::string> ids;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir((root_ + "/sets").c_str()), ::closedir);
  if (!dir) return ids;
  while (const dirent* entry = ::readdir(dir.get())) {
    // Skips "." and ".." with all other dot names. A listed id may still lack its key, since
    // AddMessage makes the folder first.
    if (entry->d_name[0] != '.') ids.emplace_back(entry->d_name);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::optional<std::string> Spool::SetKey(const std::string& id) const { return ReadSmall(SetFolder(id) + "/key"); }

std::optional<std::string> Spool::ReadRestored(const std::string& id) const {
  return ReadSmall(root_ + "/restored/" + id);
}

// `key` is used only when the set has none that can be read; an existing one is neither replaced
// nor compared.
bool Spool::AddMessage(const std::string& id, const std::string& key, const std::string& path,
                       const std::string& name) {
  const std::string folder = SetFolder(id);
  if (::mkdir(folder.c_str(), kFolderMode) == 0) {
    if (!FlushFolder(root_ + "/sets")) return false;
  } else if (errno != EEXIST) {
    return false;
  }
  // msg/ comes before the key, whose writing flushes the set's folder
  // with both names in it; a msg/ made beside a key already there is
  // flushed on its own.
  const bool made = ::mkdir((folder + "/msg").c_str(), kFolderMode) == 0;
  if (!made && errno != EEXIST) return false;
  if (!SetKey(id)) {
    if (!WriteWhole(folder + "/key", key)) return false;
  } else if (made && !FlushFolder(folder)) {
    return false;
  }
  const std::string link = folder + "/msg/" + name;
  // link fails with EEXIST when the set already has this name, so a message is never replaced.
  // Both paths must lie on one file system.
  if (::link(path.c_str(), link.c_str()) != 0) return false;
  if (FlushFolder(folder + "/msg")) return true;
  // The link could not be flushed, so it is taken back before failure is reported.
  const int saved = errno;
  ::unlink(link.c_str());
  errno = saved;
  return false;
}

std::vector<SpooledFile> Spool::Messages(const std::string& id) const { return FilesOf(SetFolder(id) + "/msg"); }

std::vector<std::string> Spool::MessageNames(const std::string& id) const {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir((SetFolder(id) + "/msg").c_str()), ::closedir);
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    // Only links of messages are made in msg/; a file system that does not
    // tell an entry's type has it looked at.
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name.ends_with(".new")) continue;
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      if (::lstat(MessagePath(id, name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    }
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool Spool::RemoveMessage(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

// A note shares the folder with the set's own entries, so its name must be neither "key" nor
// "msg".
bool Spool::WriteNote(const std::string& id, const std::string& note, const std::string& text) {
  return WriteWhole(SetFolder(id) + "/" + note, text);
}

std::optional<std::string> Spool::ReadNote(const std::string& id, const std::string& note) const {
  return ReadSmall(SetFolder(id) + "/" + note);
}

bool Spool::RemoveSet(const std::string& id) {
  const std::string folder = SetFolder(id);
  bool removed = true;
  // The unlink stands before `removed`, so one failure does not keep the other messages from being
  // tried.
  for (const SpooledFile& file : FilesOf(folder + "/msg")) removed = ::unlink(file.path.c_str()) == 0 && removed;
  FlushFolder(folder + "/msg");
  ::rmdir((folder + "/msg").c_str());
  // The key goes last: a set folder without it is no set.
  for (const SpooledFile& file : FilesOf(folder)) {
    // A failure here is not noted at once: a file left behind makes the rmdir of the folder fail
    // below.
    if (file.name != "key") ::unlink(file.path.c_str());
  }
  ::unlink((folder + "/key").c_str());
  ::unlink((folder + "/key.new").c_str());
  removed = (::rmdir(folder.c_str()) == 0 || errno == ENOENT) && removed;
  return FlushFolder(root_ + "/sets") && removed;
}

bool Spool::MarkRestored(const std::string& id, const std::string& key, const std::string& path) {
  // Nothing is put between the two, so `key` must end with its own line end for the path to stand
  // on a line by itself.
  return WriteWhole(root_ + "/restored/" + id, key + path + "\n");
}

std::vector<SpooledFile> Spool::RestoredRecords() const { return FilesOf(root_ + "/restored"); }

bool Spool::RemoveRestored(const std::string& id) {
  const bool removed = ::unlink((root_ + "/restored/" + id).c_str()) == 0 || errno == ENOENT;
  // The flush comes first so that it runs even when the unlink failed.
  return FlushFolder(root_ + "/restored") && removed;
}

std::string Spool::UniqueName() {
  static std::atomic<unsigned> count{0};
  std::random_device random;
  char host[256] = "localhost";
  // One byte is held back and the array's tail is zero, so a host name cut short still ends. On
  // failure the host part is empty.
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string clean;
  for (const char* c = host; *c != '\0'; ++c) {
    // '/' and ':' have meanings in a Maildir name; '.' separates its fields.
    clean += (*c == '/' || *c == ':' || *c == '.') ? '_' : *c;
  }
  // The counter tells apart names made within one second by one process. At time 1000, process 42,
  // random 7 and host "a.b", the first name is "1000.P42R7Q0.a_b".
  return std::to_string(std::time(nullptr)) + ".P" + std::to_string(::getpid()) + "R" + std::to_string(random()) +
         "Q" + std::to_string(count++) + "." + clean;
}

}  // namespace dovetrax

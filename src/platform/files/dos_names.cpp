// Turning a DOS name into the POSIX name of what is really on disk, and the
// letter-case-blind comparisons that it rests on.
#include "platform/files/dos_names.h"

#include <sys/stat.h>
#include <time.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/files/folded_names.h"
#include "text/ascii_case.h"

namespace dovetrax {

namespace {

bool EntryExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The folded names of the directory looked in last, each with its first
// spelling in byte order, so that a job making thousands of files in one
// directory reads it once rather than once per file. The index holds while
// the directory's inode and modification time are those it was read at;
// files this program creates there are added as they are made. File times
// are coarse, so a directory changed in the last moments before it was read
// may change again without its time moving: such an index serves the lookup
// it was read for and is read again for the next. Names are resolved on
// the job's helper threads too (the parity thread, the background delete),
// so every look at the index is under its lock.
class DirectoryIndex {
 public:
  std::optional<std::string> Find(const std::string& directory, std::string_view component) {
    const std::lock_guard<std::mutex> hold(mutex_);
    struct stat info;
    if (::stat(directory.c_str(), &info) != 0) return std::nullopt;
    if (!Holds(directory, info)) {
      if (!Read(directory, info)) return std::nullopt;
      trusted_ = !ChangedJustNow(info.st_mtim);
    }
    const std::optional<std::string_view> found = names_.Find(component);
    if (!found) return std::nullopt;
    return std::string(*found);
  }

  void Add(const std::string& directory, std::string_view name) {
    const std::lock_guard<std::mutex> hold(mutex_);
    struct stat info;
    if (directory != directory_ || ::stat(directory.c_str(), &info) != 0) return;
    names_.Add(name);
    mtime_ = info.st_mtim;
    trusted_ = true;
  }

 private:
  static bool ChangedJustNow(const timespec& mtime) {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long ms = (now.tv_sec - mtime.tv_sec) * 1000LL + (now.tv_nsec - mtime.tv_nsec) / 1000000;
    return ms < kSettledMs;
  }

  bool Holds(const std::string& directory, const struct stat& info) const {
    return trusted_ && directory == directory_ && info.st_dev == device_ && info.st_ino == inode_ &&
           info.st_mtim.tv_sec == mtime_.tv_sec && info.st_mtim.tv_nsec == mtime_.tv_nsec;
  }

  bool Read(const std::string& directory, const struct stat& info) {
    trusted_ = false;
    directory_.clear();
    if (!names_.Read(directory)) return false;
    directory_ = directory;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    mtime_ = info.st_mtim;
    return true;
  }

  static constexpr long long kSettledMs = 100;

  bool trusted_ = false;
  std::string directory_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  timespec mtime_{};
  FoldedNames names_;
  std::mutex mutex_;
};

DirectoryIndex& Index() {
  static DirectoryIndex index;
  return index;
}

// The directory a resolved path lies in, spelled as ResolveName looks in it.
std::pair<std::string, std::string_view> DirectoryAndName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {".", path};
  return {slash == 0 ? std::string("/") : std::string(path.substr(0, slash)), path.substr(slash + 1)};
}

std::vector<std::string_view> SplitComponents(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Byte-wise '*' and '?' match; `name` and `mask` already folded.
bool MatchesFolded(std::string_view name, std::string_view mask) {
  std::size_t n = 0, m = 0;
  std::size_t star_mask = std::string_view::npos, star_name = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star_mask = m++;
      star_name = n;
    } else if (star_mask != std::string_view::npos) {
      m = star_mask + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::string Folded(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = AsciiLower(c);
  return result;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// A mask ending in ".*" also matches a name with no extension at all, as
// "*.*" lists every file in a directory listing.
bool MatchesMask(std::string_view name, std::string_view mask) {
  const std::string folded_name = Folded(name);
  const std::string folded_mask = Folded(mask);
  if (MatchesFolded(folded_name, folded_mask)) return true;
  if (folded_mask.size() >= 2 && folded_mask.ends_with(".*")) {
    std::string_view stem(folded_mask.data(), folded_mask.size() - 2);
    return folded_name.find('.') == std::string::npos && MatchesFolded(folded_name, stem);
  }
  return false;
}

void NoteCreated(std::string_view resolved_path) {
  const auto [directory, name] = DirectoryAndName(resolved_path);
  Index().Add(directory, name);
}

bool TriedAsGiven(std::string_view name) { return !name.empty() && name.find('\\') == std::string_view::npos; }

std::string ResolveName(std::string_view name) {
  std::string given(name);
  for (char& c : given) {
    if (c == '\\') c = '/';
  }
  if (given.empty() || EntryExists(given)) return given;

  std::string result;
  bool searching = true;  // false once a directory on the way is missing
  bool as_given = true;   // every component so far is spelled as given
  const std::vector<std::string_view> parts = SplitComponents(given);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    std::string chosen(part);
    if (searching && !part.empty() && part != "." && part != "..") {
      const std::string directory = i == 0 ? "." : (result.empty() ? "/" : result);
      const std::string exact = i == 0 ? chosen : result + "/" + chosen;
      // The last component spelled as given is the name found missing above.
      const bool known_missing = as_given && i + 1 == parts.size();
      if (known_missing || !EntryExists(exact)) {
        if (std::optional<std::string> match = Index().Find(directory, part)) {
          chosen = *match;
        } else {
          searching = false;
        }
      }
    }
    as_given = as_given && chosen == part;
    if (i > 0) result += '/';
    result += chosen;
  }
  return result;
}

}  // namespace dovetrax

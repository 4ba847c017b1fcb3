// Turning a DOS name into the POSIX name of what is really on disk, and the
// letter-case-blind comparisons that it rests on.
#include "platform/files/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace dovetrax {

namespace {

char FoldLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EntryExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `directory` that equals `component` without regard to letter
// case, the first in byte order when there are several.
std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view component) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view candidate(entry->d_name);
    if (!SameNameIgnoringCase(candidate, component)) continue;
    if (!best || candidate < std::string_view(*best)) best = std::string(candidate);
  }
  ::closedir(dir);
  return best;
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
  std::size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::string Folded(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = FoldLetter(c);
  return result;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldLetter(a[i]) != FoldLetter(b[i])) return false;
  }
  return true;
}

// A mask ending in ".*" also matches a name with no extension at all, as
// "*.*" lists every file in a directory listing.
bool MatchesMask(std::string_view name, std::string_view mask) {
  const std::string foldedName = Folded(name);
  const std::string foldedMask = Folded(mask);
  if (MatchesFolded(foldedName, foldedMask)) return true;
  if (foldedMask.size() >= 2 && foldedMask.ends_with(".*")) {
    std::string_view stem(foldedMask.data(), foldedMask.size() - 2);
    return foldedName.find('.') == std::string::npos && MatchesFolded(foldedName, stem);
  }
  return false;
}

std::string ResolveName(std::string_view name) {
  std::string given(name);
  for (char& c : given) {
    if (c == '\\') c = '/';
  }
  if (given.empty() || EntryExists(given)) return given;

  std::string result;
  bool searching = true;  // false once a directory on the way is missing
  const std::vector<std::string_view> parts = SplitComponents(given);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    std::string chosen(part);
    if (searching && !part.empty() && part != "." && part != "..") {
      const std::string directory = i == 0 ? "." : (result.empty() ? "/" : result);
      const std::string exact = i == 0 ? chosen : result + "/" + chosen;
      if (!EntryExists(exact)) {
        if (std::optional<std::string> match = FindIgnoringCase(directory, part)) {
          chosen = *match;
        } else {
          searching = false;
        }
      }
    }
    if (i > 0) result += '/';
    result += chosen;
  }
  return result;
}

}  // namespace dovetrax

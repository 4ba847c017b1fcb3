// The part files of a numbered set, from one listing of its folder.
#include "jobs/set_files.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "parts/part_name.h"
#include "platform/files/directory_list.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_exists.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

// The number of a name's extension after ".!" or ".!P": digits only, from
// 1 to the most a set can have.
std::optional<std::uint32_t> ExtensionNumber(std::string_view digits) {
  // At most nine digits pass, so the largest value is 999999999: std::stoul cannot throw and the
  // cast to 32 bits loses nothing. Leading zeros are accepted, so "007" gives 7.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::uint32_t value = static_cast<std::uint32_t>(std::stoul(std::string(digits)));
  if (value < 1) return std::nullopt;
  return value;
}

}  // namespace

// The listing pattern only narrows the search; each entry is checked again by name. For the stem
// "DIR/DEMO" the name is "DEMO" and base is 6, so "demo.!12" leaves "12" and adds 12 to the data
// numbers.
SetFiles FindSetFiles(const ShortText& stem) {
  SetFiles files;
  const ShortText name = StripPath(stem);
  const std::string directory(stem.view().substr(0, stem.size() - name.size()));
  const std::size_t base = name.size() + 2;
  for (const DirectoryEntry& entry : ListDirectory(directory, name.str() + ".!*")) {
    // The length test comes first: it guarantees at least one character after ".!", which the look
    // at rest[0] below relies on.
    if (entry.directory || entry.name.size() <= base ||
        !SameNameIgnoringCase(std::string_view(entry.name).substr(0, name.size()), name.view()) ||
        entry.name.compare(name.size(), 2, ".!") != 0) {
      continue;
    }
    const std::string_view rest = std::string_view(entry.name).substr(base);
    if (rest[0] == 'P' || rest[0] == 'p') {
      if (const auto j = ExtensionNumber(rest.substr(1))) files.parity.push_back(*j);
    } else if (const auto k = ExtensionNumber(rest); k && *k <= kMostParts) {
      files.data.push_back(*k);
    }
  }
  // The sort is numeric, so 2 comes before 10. Equal numbers stay, as when DEMO.!1 and demo.!1
  // both exist.
  std::sort(files.data.begin(), files.data.end());
  std::sort(files.parity.begin(), files.parity.end());
  return files;
}

bool AnyPartFileOf(const ShortText& stem) {
  // Part 1 is tried by name first, which spares listing the folder when it is there.
  if (FileExists(PartFileName(stem, 1))) return true;
  const SetFiles files = FindSetFiles(stem);
  return !files.data.empty() || !files.parity.empty();
}

}  // namespace dovetrax

/*
 * Moves the program into the --into folder and remembers where it began; Enter must come first,
 * since with an empty start_ Given leaves names unchanged and ShowNamesAsGiven does nothing.
 */
#include "cli/job_folder.h"

#include <cerrno>
#include <cstring>

#include "platform/files/folder_paths.h"

namespace dovetrax {

bool JobFolder::Enter(const std::string& into, std::string& error) {
  if (into.empty()) return true;
  const std::string start = CurrentFolder();
  if (start.empty()) {
    error = std::string("can't tell the current folder: ") + std::strerror(errno);
    return false;
  }
  if (!IsFolder(into) || !ChangeFolder(into)) {
    error = "--into: no folder to write in: " + into;
    return false;
  }
  start_ = start;
  return true;
}

std::optional<ShortText> JobFolder::Given(const std::string& name) const {
  const std::string path = start_.empty() ? name : PathFrom(start_, name);
  if (path.size() > ShortText::kMaxLength) return std::nullopt;
  return ShortText(path);
}

void JobFolder::ShowNamesAsGiven(LineReport& report) const {
  if (start_.empty()) return;
  // With the closing slash, a start folder /tmp/a does not match inside /tmp/ab/x; the root
  // already ends in one.
  report.ShowPathAs(start_.ends_with('/') ? start_ : start_ + "/", "");
}

}  // namespace dovetrax

// Folders as the command line handles them: whether a name is one, the
// files a folder holds, the current folder and changing it. Names here
// are paths as the user typed them, not DOS names: no letter case is
// folded.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dovetrax {

// True when the path names a folder (or a link to one).
bool IsFolder(const std::string& path);

// The regular files a folder holds (links to them included), not those of
// its subfolders and not hidden ones (names beginning with a dot), in
// name order, each as PATH/NAME. Nothing when it cannot be read.
std::optional<std::vector<std::string>> FilesInFolder(const std::string& path);

// The current folder as an absolute path; empty when it cannot be told.
std::string CurrentFolder();

// This user's home folder: HOME when it is an absolute path, else the
// password database's; empty when neither tells.
std::string HomeFolder();

// Makes the folder the current one; false with errno set when it cannot be.
bool ChangeFolder(const std::string& path);

// `path` as seen from `folder`: itself when absolute, else FOLDER/PATH.
std::string PathFrom(const std::string& folder, const std::string& path);

}  // namespace dovetrax

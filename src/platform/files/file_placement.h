// Putting a finished file where a user finds it, and the private folder it
// is finished in: the file is flushed, given its name in the folder
// without ever replacing a file there (a taken name gets " (2)", " (3)",
// ... before its extension), and the folder flushed, so that once the
// name is there the file is on the disk.
#pragma once

#include <optional>
#include <string>

namespace dovetrax {

// Makes the folder and every one above it that is missing; false with
// errno set.
bool MakeFolders(const std::string& path);

// A new folder inside `parent` that only this user can enter, named
// .dovetrax-XXXXXX; empty with errno set when none can be made.
std::string MakeWorkFolder(const std::string& parent);

// Removes the folder and the files in it (not deeper).
void RemoveWorkFolder(const std::string& path);

// "photos (2).zip" for "photos.zip" and 2: the number goes before the
// last extension (not before a leading dot's).
std::string NumberedName(const std::string& name, unsigned number);

// Moves the file at `from` into `folder` under `name`, or under the first
// numbered name that is free; the path it took, or nothing with errno set.
// Both lie on one file system.
std::optional<std::string> PlaceFile(const std::string& from, const std::string& folder, const std::string& name);

}  // namespace dovetrax

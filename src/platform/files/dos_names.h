// DOS names on a POSIX file system. DOS names have no letter case; POSIX
// names do. A name is looked up as given; when that fails, each component is
// matched without regard to letter case (A..Z against a..z only), directory
// by directory: an exact match wins, and among several case-insensitive
// matches the first in byte order wins. Both '/' and '\' separate
// directories.
#pragma once

#include <string>
#include <string_view>

namespace dovetrax {

// The name with '\' turned into '/', and each component that exists under
// another letter case replaced by its real spelling. Components that match
// nothing are kept as given, so a name for a file still to be created keeps
// the spelling asked for.
std::string ResolveName(std::string_view name);

// Whether a lookup may first try the name as given: it holds no '\', so a
// file found under it is the file ResolveName would give. Only a name not
// found as given then needs ResolveName's search, which costs a lookup
// more for every file.
bool TriedAsGiven(std::string_view name);

// Tells the name lookup that the program has just created the file at this
// resolved path, so that what it knows of the directory stays true.
void NoteCreated(std::string_view resolved_path);

// Case-insensitive wildcard match of one name component: '*' any run, '?'
// any one character.
bool MatchesMask(std::string_view name, std::string_view mask);

// Equal without regard to the letter case of A..Z.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace dovetrax

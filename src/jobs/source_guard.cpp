// The checks that keep a job from writing over what it reads; see
// source_guard.h.
#include "jobs/source_guard.h"

#include <string>

#include "platform/files/dos_names.h"
#include "platform/files/file_identity.h"
#include "text/text_utils.h"

namespace dovetrax {

// For the name DEMO, "demo.!12" matches, while "DEMO.!" fails for want of a digit and "DEMO.!1a"
// for its letter. The number's range is not checked, so "DEMO.!0" matches too.
bool IsPartFileName(std::string_view entry, std::string_view name) {
  const std::size_t base = name.size() + 2;
  if (entry.size() <= base || !SameNameIgnoringCase(entry.substr(0, name.size()), name) ||
      entry.substr(name.size(), 2) != ".!") {
    return false;
  }
  return entry.substr(base).find_first_not_of("0123456789") == std::string_view::npos;
}

// The P counts in either letter case and makes the prefix three characters long, so "DEMO.!p3"
// matches. The part test refuses such a name, as P is no digit; callers that want both kinds must
// ask both.
bool IsParityFileName(std::string_view entry, std::string_view name) {
  const std::size_t base = name.size() + 3;
  if (entry.size() <= base || !SameNameIgnoringCase(entry.substr(0, name.size()), name) ||
      !SameNameIgnoringCase(entry.substr(name.size(), 3), ".!P")) {
    return false;
  }
  return entry.substr(base).find_first_not_of("0123456789") == std::string_view::npos;
}

bool SplitWouldOverwriteSource(const ShortText& source, const ShortText& name, bool block_mode) {
  const std::optional<FileIdentity> identity = IdentifyFile(source);
  if (!identity) return false;  // the converter reports a source that is not there
  const std::string text_file = name.str() + ".VEK";
  const std::string block_file = name.str() + ".BLK";
  // Two things must hold for one directory entry: it is the same file as the source, and its name
  // is one the split writes. In block mode no part files are written, so a source named DEMO.!1
  // does not match there.
  return FindEntryOfFile("", *identity, [&](std::string_view entry) {
           if (SameNameIgnoringCase(entry, text_file)) return true;
           if (block_mode) return SameNameIgnoringCase(entry, block_file);
           return IsPartFileName(entry, name.view()) || IsParityFileName(entry, name.view());
         }).has_value();
}

std::optional<ShortText> PartFileThatIs(const ShortText& text_file, const ShortText& stem) {
  const std::optional<FileIdentity> identity = IdentifyFile(text_file);
  if (!identity) return std::nullopt;
  const ShortText name = StripPath(stem);
  // What precedes the name in the stem, separator included, is the folder searched; it is put back
  // in front of the entry found.
  const ShortText directory(stem.view().substr(0, stem.size() - name.size()));
  const std::optional<std::string> entry = FindEntryOfFile(
      directory.str(), *identity, [&](std::string_view e) { return IsPartFileName(e, name.view()); });
  if (!entry) return std::nullopt;
  return directory + ShortText(*entry);
}

}  // namespace dovetrax

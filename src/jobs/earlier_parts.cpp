// Reading part files an earlier split left; see earlier_parts.h.
#include "jobs/earlier_parts.h"

#include <optional>
#include <string_view>

#include "jobs/job_messages.h"
#include "parity/parity_part_format.h"
#include "parts/part_name.h"
#include "parts/part_reader.h"
#include "parts/trailer_fields.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_delete.h"
#include "platform/files/file_exists.h"
#include "platform/files/folder_names.h"
#include "platform/files/text_file.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

// Looks through the numbered part files of one stem, data and parity alike, and opens those
// present to learn whose part each holds first. One path gathers the files that belong to another
// file and words the refusal that names them; the other deletes leftovers numbered past a split's
// own parts. Both rest on the same test, in which a file without a whole part has no owner and is
// neither reported nor deleted. The folder listing spares the disk most lookups, but a name it may
// hold is still checked there.
enum class PartKind { kData, kParity };

// The name of the file whose part the file holds first, by its trailer or
// its parity header and end line; nothing when it holds no whole part.
std::optional<ShortText> FirstPartOwner(const ShortText& file, PartKind kind) {
  TextReader input;
  if (!input.Open(file, LineEnds::kAny)) return std::nullopt;
  PartReader reader;
  reader.StartFile();
  std::optional<ShortText> parity_owner;
  ShortText line;
  while (!input.AtEnd()) {
    input.ReadLine(line);
    if (kind == PartKind::kData) {
      // The first trailer the reader accepts settles the owner, so the rest of the file is not
      // read.
      if (reader.Take(line) == PartReader::LineKind::kTrailer) return ReadTrailerFields(line).restored_name;
      continue;
    }
    const std::string_view text = line.view();
    if (text.starts_with(kParityHeaderStart)) {
      constexpr std::string_view kName = " Prg: ";
      const std::size_t at = text.find(kName);
      // A header without the name field gives an empty owner, not an absent one: with its end line
      // the file still counts as holding a part.
      ShortText owner(at == std::string_view::npos ? std::string_view() : text.substr(at + kName.size()));
      TrimText(owner);
      parity_owner = owner;
    } else if (parity_owner && text.starts_with(kParityEndStart)) {
      // The header's name counts only once an end line follows it, so a parity file cut short has
      // no owner.
      return parity_owner;
    }
  }
  return std::nullopt;
}

ShortText FileOf(const ShortText& stem, PartKind kind, std::uint32_t number) {
  return kind == PartKind::kData ? PartFileName(stem, number) : ParityFileName(stem, number);
}

void RemovePast(const FolderNames* folder, const ShortText& stem, PartKind kind, std::uint32_t last) {
  for (std::uint32_t number = last + 1; number <= kMostParts; ++number) {
    const ShortText file = FileOf(stem, kind, number);
    // The first gap ends the removal: with `last` 3 and files 4, 5 and 7 there, 4 and 5 are looked
    // at and 7 stays. Without a folder listing the disk alone is asked.
    if ((folder != nullptr && !folder->MayHold(file.view())) || !FileExists(file)) return;
    // Whose part it is does not matter here; a file that holds none is passed over and the loop
    // goes on.
    if (FirstPartOwner(file, kind)) DeleteFile(file);
  }
}

// The files of one kind this split writes (1 to `count`) or removes (past
// `count`, up to the first that is absent) that hold another file's part.
void AddOtherFiles(const FolderNames& folder, const ShortText& stem, const ShortText& main_name, PartKind kind,
                   std::uint32_t first, std::uint32_t count, std::vector<ShortText>& files) {
  for (std::uint32_t number = first; number <= kMostParts; ++number) {
    const ShortText file = FileOf(stem, kind, number);
    if (!folder.MayHold(file.view()) || !FileExists(file)) {
      // A gap up to `count` is skipped, since later numbers will still be written; past it a gap
      // ends the search. With `count` 3 and files 2, 4 and 6, files 2 and 4 are examined and 6 is
      // not.
      if (number > count) return;
      continue;
    }
    const std::optional<ShortText> owner = FirstPartOwner(file, kind);
    if (owner && !SameNameIgnoringCase(owner->view(), main_name.view())) files.push_back(file);
  }
}

}  // namespace

std::vector<ShortText> PartsOfOtherFiles(const FolderNames& folder, const ShortText& stem, const ShortText& main_name,
                                         std::uint32_t parts, std::uint32_t parity_parts, std::uint32_t first_part) {
  std::vector<ShortText> files;
  AddOtherFiles(folder, stem, main_name, PartKind::kData, first_part, parts, files);
  // Parity is looked at from number 1 whatever `first_part` is, as that counts data parts only.
  AddOtherFiles(folder, stem, main_name, PartKind::kParity, 1, parity_parts, files);
  return files;
}

void RemovePartsPast(const FolderNames* folder, const ShortText& stem, std::uint32_t parts,
                     std::uint32_t parity_parts) {
  RemovePast(folder, stem, PartKind::kData, parts);
  // With no parity parts this starts at parity number 1, so an earlier split's parity goes too.
  RemovePast(folder, stem, PartKind::kParity, parity_parts);
}

ShortText OtherFilesMessage(const std::vector<ShortText>& files) {
  constexpr std::string_view kMore = ", ...";
  constexpr std::string_view kHint = " (--force replaces them)";
  ShortText message = FatalMessage("F(15)", "parts of another file: ");
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string_view separator = i == 0 ? "" : ", ";
    // Room for both endings, 5 and 24 characters, is kept before each name is added, so whichever
    // way the loop ends the hint still fits.
    if (message.size() + separator.size() + files[i].size() + kMore.size() + kHint.size() > ShortText::kMaxLength) {
      message += kMore;
      break;
    }
    message += separator;
    message += files[i].view();
  }
  message += kHint;
  return message;
}

}  // namespace dovetrax

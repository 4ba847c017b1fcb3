// The archiver's run into a folder of the archive's own; see
// archive_unpack.h.
#include "jobs/archive_unpack.h"

#include <string>
#include <string_view>
#include <vector>

#include "jobs/job_messages.h"
#include "jobs/launcher.h"
#include "parts/trailer_fields.h"
#include "platform/files/new_folder.h"
#include "text/decimal_text.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

// How many folders of one stem are tried: HOLIDAY, HOLIDAY (2), ...
constexpr std::uint32_t kMostFolders = 999;

// An archiver would read these as a pattern and unpack whatever matches.
bool ReadsAsPattern(const ShortText& name) { return name.view().find_first_of("*?[") != std::string_view::npos; }

// The folder made for the archive: its stem, with " (2)", " (3)", ... when
// that is taken; empty when none can be made.
ShortText MakeFolderFor(const ShortText& archive) {
  const ShortText stem = StripExtension(archive);
  if (stem.empty()) return ShortText();
  for (std::uint32_t n = 1; n <= kMostFolders; ++n) {
    const ShortText folder = n == 1 ? stem : stem + " (" + DecimalText(n) + ")";
    switch (MakeNewFolder(folder)) {
      case FolderMade::kMade:
        return folder;
      case FolderMade::kTaken:
        continue;
      case FolderMade::kFailed:
        return ShortText();
    }
  }
  return ShortText();
}

void Refuse(JobRun& job, const ShortText& title, const ShortText& restored) {
  job.report.OpenArchiver(title);
  job.report.ProgramRefused(FatalMessage("F(10)", "can't unpack: " + restored));
  job.report.CloseArchiver();
}

}  // namespace

bool UnpackArchive(JobRun& job, const ShortText& restored) {
  if (restored.empty()) return true;
  const ShortText extension = ArchiveExtension(restored);
  const bool zip = extension == "ZIP";
  if (!zip && extension != "ARJ") return true;
  const ShortText title = zip ? " PKWARE " : " ARJ ";
  const ShortText program = zip ? "PKUNZIP.EXE" : "ARJ.EXE";
  const ShortText archive = StripPath(restored);
  if (ReadsAsPattern(archive)) {
    Refuse(job, title, restored);
    return true;
  }
  const ShortText folder = MakeFolderFor(archive);
  if (folder.empty()) {
    Refuse(job, title, restored);
    return true;
  }
  // unzip ARCHIVE -d FOLDER; arj x ARCHIVE FOLDER/ (its base folder).
  const std::string archive_argument = FileArgument(archive.view());
  const std::string folder_argument = FileArgument(folder.view());
  const std::vector<std::string> arguments =
      zip ? std::vector<std::string>{archive_argument, "-d", folder_argument}
          : std::vector<std::string>{"x", archive_argument, folder_argument + "/"};
  job.report.OpenArchiver(title);
  const LaunchResult archiver = RunExternal(job, program, arguments, false);
  job.report.CloseArchiver();
  // A folder that nothing went into goes again (no archiver, or an archive
  // it could not read); what an archiver put there stays.
  const bool empty = RemoveEmptyFolder(folder);
  if (job.report.StopRequested()) return false;
  if (!empty) job.report.Note("DOVETRAX: unpacked into " + folder + "/");
  if (archiver.stopped) job.report.LastMessage(StoppedMessage(program));
  return !archiver.stopped;
}

}  // namespace dovetrax

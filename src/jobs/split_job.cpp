// SplitJob: the converter turns the source into NAME.VEK, the scan takes its
// size and checksum, and the copy cuts it into parts of 14 lines per
// kilobyte asked for, each framed by a header and a trailer (and by the
// message envelope for an export). CopyPartLines moves the body lines.
// Where it can, the cut follows the converter's writing instead
// (followed_cut.h), and the parts it made are told once the text is
// checked, as the copy would tell them.
#include "jobs/split_job.h"

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "jobs/earlier_parts.h"
#include "jobs/file_scan.h"
#include "jobs/followed_cut.h"
#include "jobs/job_messages.h"
#include "jobs/job_text_files.h"
#include "jobs/launcher.h"
#include "jobs/line_count_field.h"
#include "jobs/source_guard.h"
#include "jobs/split_parity.h"
#include "jobs/text_line_count.h"
#include "parts/part_lines.h"
#include "parts/part_name.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_delete.h"
#include "platform/files/file_exists.h"
#include "platform/files/file_identity.h"
#include "platform/files/file_lock.h"
#include "platform/files/folder_names.h"
#include "platform/files/free_space.h"
#include "text/control_characters.h"
#include "text/decimal_text.h"
#include "text/text_utils.h"
#include "vek/file_names.h"
#include "vek/text_layout.h"
#include "vek/text_totals.h"

namespace dovetrax {

namespace {

constexpr std::uint32_t kLinesPerKilobyte = 14;

// The smallest K whose parts the cut writes while it follows the
// converter: below it the second open of every part for its trailer costs
// as much as the text written once saves, and the parts are written whole
// once the text is checked.
constexpr std::uint8_t kSmallestFollowedK = 4;

struct SplitNames {
  ShortText main;        // the source without its directory: DEMO.ZIP
  ShortText stem;        // NAME: DEMO
  ShortText text_file;   // NAME.VEK
  ShortText block_file;  // NAME.BLK
};

SplitNames FormNames(const ShortText& source) {
  SplitNames names;
  names.main = StripPath(source);
  names.stem = StripExtension(names.main);
  names.text_file = names.stem + ".VEK";
  names.block_file = names.stem + ".BLK";
  return names;
}

std::uint32_t PartsFor(std::uint64_t lines, std::uint32_t lines_per_part) {
  if (lines == 0) return 1;
  const std::uint64_t parts = (lines + lines_per_part - 1) / lines_per_part;
  return parts > kMostParts ? static_cast<std::uint32_t>(kMostParts + 1) : static_cast<std::uint32_t>(parts);
}

// A part file is started afresh, so that what an earlier split left in it
// never travels with this set; the block file collects parts and is
// appended to.
bool OpenDestination(JobState& state, const FolderNames& folder, const ShortText& destination) {
  return state.block_mode ? OpenOutputText(state, destination) : CreateOutputText(state, folder, destination);
}

enum class PartOutcome { kWritten, kOpenFailed, kReadFailed, kWriteFailed };

struct PartJob {
  JobRun& job;
  const SplitNames& names;
  const ShortText& addressee;
  const FolderNames& folder;  // where the part files go, read once for the job
};

// One part in its layout: envelope, header, body, trailer, envelope.
PartOutcome WritePart(const PartJob& part, const ShortText& destination) {
  JobState& state = part.job.state;
  if (!OpenDestination(state, part.folder, destination)) return PartOutcome::kOpenFailed;
  const bool envelope = !part.addressee.empty();
  TextWriter& out = state.output;
  if (envelope) {
    out.WriteLine(part.addressee);
    out.WriteLine(SubjectLine(part.names.main, state.part_number, state.total_parts));
    out.WriteLine("");
  }
  out.WriteLine(HeaderLine(state.file_size_text));
  if (!out.failed()) CopyPartLines(part.job);
  if (state.input.is_open() && state.input.failed()) {
    out.Close();
    return PartOutcome::kReadFailed;
  }
  out.WriteLine(TrailerLine(state.checksum_text, state.part_number, state.total_parts, part.names.main));
  if (envelope) {
    out.WriteLine("");
    out.WriteLine("/EX");
  }
  return out.Close() ? PartOutcome::kWritten : PartOutcome::kWriteFailed;
}

// The next part, told as it begins; its name.
ShortText TellNextPart(JobRun& job, const SplitNames& names) {
  JobState& state = job.state;
  ++state.part_number;
  const ShortText part_name = PartFileName(names.stem, state.part_number);
  job.report.State("Dividing VEK file    ");
  job.report.PartFile(state.part_number, part_name);
  job.report.TotalParts(state.total_parts);
  return part_name;
}

// Runs the part loop; false after a failure, whose message is shown. A
// termination signal ends it between two parts.
bool CutParts(JobRun& job, const SplitNames& names, const ShortText& addressee, const FolderNames& folder) {
  JobState& state = job.state;
  JobReport& report = job.report;
  const PartJob part_job{job, names, addressee, folder};
  while (!state.end_of_input) {
    if (report.StopRequested()) return false;
    const ShortText part_name = TellNextPart(job, names);
    const ShortText& destination = state.block_mode ? names.block_file : part_name;
    switch (WritePart(part_job, destination)) {
      case PartOutcome::kWritten:
        break;
      case PartOutcome::kOpenFailed:
        // A link in the destination's place is named itself; any other
        // failure to open names the part, the block file's too.
        report.LastMessage(
            FatalMessage("F(03)", "can't write: " + (state.output.refused_link() ? destination : part_name)));
        state.end_of_input = true;
        return false;
      case PartOutcome::kReadFailed:
        report.LastMessage(FatalMessage("F(03)", "can't read: " + names.text_file));
        state.end_of_input = true;
        return false;
      case PartOutcome::kWriteFailed:
        report.LastMessage(FatalMessage("F(03)", "can't write: " + destination));
        state.end_of_input = true;
        return false;
    }
  }
  return true;
}

// The parity of the bodies the parts will hold; false after a failure,
// whose message is shown.
bool PrepareParity(JobRun& job, const SplitNames& names, const ShortText& addressee, std::uint8_t k,
                   std::uint32_t parity, std::optional<SplitParity>& out) {
  JobState& state = job.state;
  const ParityFraming framing{addressee, names.main, state.checksum_text};
  switch (PrepareSplitParity(names.text_file, state.lines_per_part, state.total_parts, parity, k, framing, out)) {
    case ParityOutcome::kReady:
      return true;
    case ParityOutcome::kUnreadable:
      job.report.LastMessage(FatalMessage("F(03)", "can't read: " + names.text_file));
      return false;
    case ParityOutcome::kDoesNotFit:
      job.report.LastMessage(FatalMessage("F(11)", "no room for parity"));
      return false;
    case ParityOutcome::kOutOfMemory:
      job.report.LastMessage(FatalMessage("F(13)", "out of memory"));
      return false;
  }
  return false;
}

// NAME.VEK is the job's own from before the converter runs to its
// deletion: `before` holds the lock on the file the converter replaces,
// `made` on the one it makes.
struct TextFileLocks {
  FileLock before;
  FileLock made;
};

// Takes the lock on NAME.VEK; false, with the message shown, when another
// job holds it or it cannot be written.
bool LockTextFile(JobReport& report, FileLock& lock, const ShortText& text_file) {
  switch (lock.Lock(text_file)) {
    case FileLock::Outcome::kLocked:
      return true;
    case FileLock::Outcome::kBusy:
      report.LastMessage(InUseMessage(text_file));
      return false;
    case FileLock::Outcome::kFailed:
      report.LastMessage(FatalMessage("F(03)", "can't write: " + text_file));
      return false;
  }
  return false;
}

// Runs the converter on the source, NAME.VEK locked before and after; false
// after a failure, whose message is shown. `converter_missing` is set when
// the launcher found no converter.
// `told`: what the converter tells of the text it wrote, when it does.
bool Convert(JobRun& job, const SplitNames& names, const std::string& chosen, TextFileLocks& locks,
             bool& converter_missing, std::optional<vek::TextTotals>& told, FollowedCut* followed) {
  JobReport& report = job.report;
  if (!LockTextFile(report, locks.before, names.text_file)) return false;
  // A NAME.VEK left by an earlier run must not be cut when this converter
  // makes none; it is emptied, not deleted, so that the lock stays on the
  // name until the converter puts its own file there.
  locks.before.Clear();
  // The converter gets the file the user chose, in the spelling it really
  // has, looked up once: lower-cased, the name could pick another file that
  // differs from it only in letter case.
  const LaunchResult converter = RunExternal(job, kConverterName, std::vector<std::string>{FileArgument(chosen)}, true,
                                             followed != nullptr ? followed->Handover() : ProgramEnvironment{});
  if (followed != nullptr) followed->ConverterEnded();
  // The emptied file goes again where the converter made none in its place.
  if (locks.before.Untouched()) locks.before.DeleteIfHeld();
  if (!converter.found) {
    converter_missing = true;
    return false;
  }
  if (report.StopRequested()) return false;
  if (converter.exit_status != 0) {
    report.LastMessage(converter.stopped ? StoppedMessage(kConverterName)
                                         : FatalMessage("F(06)", "converter failed: " + ShortText(kConverterName)));
    return false;
  }
  told = vek::TextTotalsIn(converter.report);
  // A converter that writes into the file it finds leaves the lock where it is.
  if (locks.before.StillNamed()) return true;
  if (!FileExists(names.text_file)) {
    report.LastMessage(FatalMessage("F(02)", "can't read: " + names.text_file));
    return false;
  }
  const bool locked = LockTextFile(report, locks.made, names.text_file);
  locks.before.Release();
  return locked;
}

// The part files of this split that hold parts of another file are named,
// and the split goes no further, unless the job may replace them. The
// data parts before `first_part` are the split's own already.
bool KeepsOtherParts(JobRun& job, const FolderNames& folder, const SplitNames& names, std::uint32_t parity_parts,
                     std::uint32_t first_part) {
  if (job.replace_other_parts || job.state.block_mode) return false;
  const std::vector<ShortText> others =
      PartsOfOtherFiles(folder, names.stem, names.main, job.state.total_parts, parity_parts, first_part);
  if (others.empty()) return false;
  job.report.LastMessage(OtherFilesMessage(others));
  return true;
}

// A cut that follows the converter, when the split allows one: part files,
// not a block file; parts of at least kSmallestFollowedK kilobytes, or
// smaller ones without parity, written whole; a source whose
// text's layout is known; none of the part names in the folder, so that
// nothing the split would look at first is written early; room on the
// disk for the text and the parts side by side, so that the cut cannot
// take the room the converter needs. With parity, the parity of the first
// pass is made from the bodies as they are cut, into `parity_parts`; a
// parity the cut cannot feed leaves the split to the copy.
// `folder` is read for it: the folder before any of the parts is written.
std::unique_ptr<FollowedCut> StartFollowing(const JobState& state, const SplitNames& names, const std::string& chosen,
                                            const ShortText& addressee, std::uint8_t k, std::uint32_t parity,
                                            std::optional<SplitParity>& parity_parts,
                                            std::optional<FolderNames>& folder) {
  const bool small = k < kSmallestFollowedK;
  if (state.block_mode || (small && parity > 0)) return nullptr;
  const std::optional<std::uint64_t> size = FindFileSize(ShortText(chosen));
  if (!size) return nullptr;
  const std::optional<vek::TextLayout> layout =
      vek::LayoutOfText(*size, vek::LastComponent(FileArgument(chosen)));
  if (!layout) return nullptr;
  const std::uint32_t lines_per_part = kLinesPerKilobyte * (k == 0 ? 1u : k);
  const std::uint64_t parts = PartsFor(layout->lines(), lines_per_part);
  if (parts > kMostParts) return nullptr;
  folder.emplace();
  for (std::uint32_t number = 1; number <= parts; ++number) {
    if (folder->MayHold(PartFileName(names.stem, number).view())) return nullptr;
  }
  constexpr std::uint64_t kPartRoom = 8 * 1024;
  constexpr std::uint64_t kSpare = 1024 * 1024;
  const std::uint64_t needed = 2 * layout->text_size() + parts * kPartRoom + kSpare;
  const std::int64_t free = FreeDiskKilobytes();
  if (free <= 0 || static_cast<std::uint64_t>(free) < needed / 1024) return nullptr;
  const PartFraming framing{addressee, names.main, names.stem, DecimalText(layout->text_size())};
  if (parity == 0) {
    return FollowedCut::Start(*layout, lines_per_part, framing, BodyFeed{},
                              small ? PartWriting::kWholeOnceChecked : PartWriting::kWhileFollowing);
  }
  const std::uint64_t longest = LongestPartBody(*layout, lines_per_part);
  // The checksum is not known yet: the widest stands in for it, and the
  // layout is told again with the real one once it is.
  const ParityFraming stand_in{addressee, names.main, HexText(0xFFFF, true)};
  const vek::TextLayout text = *layout;
  const auto body_start = [text, lines_per_part](std::uint32_t number) {
    return PartBodyStart(text, lines_per_part, number);
  };
  if (PrepareFollowedParity(lines_per_part, static_cast<std::uint32_t>(parts), parity, k, longest, stand_in,
                            body_start, parity_parts) != ParityOutcome::kReady) {
    return nullptr;
  }
  std::unique_ptr<FollowedCut> followed =
      FollowedCut::Start(*layout, lines_per_part, framing, BodyFeed{parity_parts->encoder.get()});
  if (!followed) parity_parts.reset();
  return followed;
}

// Whether the text the converter wrote is the one the followed cut
// foresaw and read: the file it was handed, of the size and line count
// foreseen, its checksum that of the bytes the cut read.
bool FollowedTheText(FollowedCut& followed, const SplitNames& names, const vek::TextTotals& told,
                     const std::optional<std::uint64_t>& lines) {
  const std::optional<FileIdentity> text = IdentifyFile(names.text_file);
  if (!text || text != followed.identity() || told.end_mark) return false;
  if (!lines || PartsFor(*lines, followed.lines_per_part()) != followed.parts()) return false;
  if (told.size != followed.text_size() || told.carriage_returns != *lines) return false;
  const std::optional<std::uint16_t> checksum = followed.CaughtUp();
  return checksum && *checksum == told.Checksum();
}

// The parts the followed cut made, told as the copy tells them, each once
// it is whole; false after a failure, whose message is shown. A
// termination signal ends it between two parts; the parts told stay.
bool TellFollowedParts(JobRun& job, const SplitNames& names, FollowedCut& followed, std::uint64_t lines) {
  JobState& state = job.state;
  JobReport& report = job.report;
  followed.Finish(state.checksum_text);
  std::uint64_t left = lines;
  while (state.part_number < state.total_parts) {
    if (report.StopRequested()) return false;
    const ShortText part_name = TellNextPart(job, names);
    if (!followed.WaitForPart(state.part_number)) {
      report.LastMessage(FatalMessage("F(03)", "can't write: " + part_name));
      return false;
    }
    const std::uint64_t part_lines = left < state.lines_per_part ? left : state.lines_per_part;
    LineCountField(report, state.line_counter).Advance(part_lines);
    state.line_counter += static_cast<std::uint32_t>(part_lines);
    left -= part_lines;
    followed.Keep(state.part_number);
  }
  state.end_of_input = true;
  return true;
}

// Steps from the converter to the last part; false after a failure, whose
// message is shown. `converter_missing` is set when the launcher found no
// converter: the job then closes at once.
bool ConvertAndCut(JobRun& job, const SplitNames& names, const ShortText& source, const ShortText& addressee,
                   std::uint8_t k, std::uint32_t parity, TextFileLocks& locks, bool& converter_missing) {
  JobState& state = job.state;
  JobReport& report = job.report;
  // A control character in the name would stand in every trailer, where a
  // line end splits the line and no recover could read the set.
  if (HoldsControlCharacter(source.view())) {
    report.LastMessage(ControlCharacterMessage(names.main));
    return false;
  }
  // A source that is one of this split's own outputs would be deleted or
  // written over before it is read.
  const std::string chosen = ResolveName(source.view());
  if (SplitWouldOverwriteSource(ShortText(chosen), names.stem, state.block_mode)) {
    report.LastMessage(FatalMessage("F(09)", "source would be overwritten: " + names.main));
    return false;
  }
  // The parity is declared first: the followed cut feeds its encoder, so
  // the cut goes first.
  std::optional<SplitParity> parity_parts;
  // The folder before any part of this split is written.
  std::optional<FolderNames> folder;
  std::unique_ptr<FollowedCut> followed =
      StartFollowing(state, names, chosen, addressee, k, parity, parity_parts, folder);
  std::optional<vek::TextTotals> told;
  if (!Convert(job, names, chosen, locks, converter_missing, told, followed.get())) return false;
  std::optional<std::uint64_t> lines;
  const bool taken = told && TakeTextTotals(report, state, names.text_file, *told, lines);
  // The cut followed another text than the converter's, or its parity
  // would be laid out otherwise: what it made goes, its parity too.
  if (followed && !(taken && FollowedTheText(*followed, names, *told, lines) &&
                    (!parity_parts ||
                     FollowedParityFed(*parity_parts, names.text_file,
                                       ParityFraming{addressee, names.main, state.checksum_text}) ==
                         ParityOutcome::kReady))) {
    followed.reset();
    parity_parts.reset();
  }
  if (!taken && !ScanFile(report, state, names.text_file, lines)) {
    report.LastMessage(FatalMessage("F(02)", "can't read: " + names.text_file));
    return false;
  }
  state.lines_per_part = kLinesPerKilobyte * (k == 0 ? 1u : k);
  // Only a file with a Ctrl-Z needs the count by the reading rules.
  if (!lines) lines = CountTextLines(names.text_file);
  if (!lines) {
    report.LastMessage(FatalMessage("F(03)", "can't read: " + names.text_file));
    return false;
  }
  state.total_parts = PartsFor(*lines, state.lines_per_part);
  if (state.total_parts > kMostParts) {
    report.LastMessage(FatalMessage("F(07)", "too many parts: " + names.text_file));
    return false;
  }
  if (parity > 0 && !followed && !PrepareParity(job, names, addressee, k, parity, parity_parts)) return false;
  const std::uint32_t parity_count = parity_parts ? ParityParts(parity_parts->estimated) : 0;
  // The copy looks at the folder as the converter left it.
  if (!followed) folder.emplace();
  if (KeepsOtherParts(job, *folder, names, parity_count, followed ? state.total_parts + 1 : 1)) return false;
  if (!followed && !OpenInputText(state, names.text_file)) {
    report.LastMessage(FatalMessage("F(03)", "can't read: " + names.text_file));
    return false;
  }
  state.end_of_input = false;
  state.line_counter = 0;
  report.ClearLineNumber();
  // The parity parts of a followed cut are written beside its trailers.
  if (followed && parity_parts && StartFollowedParityParts(*parity_parts, names.stem, *folder) != ParityOutcome::kReady) {
    report.LastMessage(FatalMessage("F(13)", "out of memory"));
    return false;
  }
  const bool cut =
      followed ? TellFollowedParts(job, names, *followed, *lines) : CutParts(job, names, addressee, *folder);
  if (state.input.is_open()) state.input.Close();
  if (!cut || report.StopRequested()) return false;
  const bool was_followed = followed != nullptr;
  if (followed) {
    // The cut lets go of the text first, so that the last close, which
    // gives a large file's blocks back, is the helper's, while the job
    // goes on to its end.
    followed.reset();
    DeleteFileInBackground(names.text_file);
  }
  if (parity_parts && !(was_followed ? TellFollowedParity(job, *parity_parts, names.stem, names.text_file)
                                 : WriteSplitParity(job, *parity_parts, names.stem, names.block_file,
                                                    names.text_file))) {
    return false;
  }
  // What an earlier split into more parts left after these goes.
  if (!state.block_mode) {
    // Past the set, the followed cut answers from the folder it read before
    // any part was written; the copy looks on the disk.
    RemovePartsPast(was_followed ? &*folder : nullptr, names.stem, state.total_parts,
                    parity_parts ? ParityParts(parity_parts->layout) : 0);
  }
  return true;
}

// The part file being written when the job had to stop goes; the block
// file, which holds other parts too, is only closed.
void DropHalfPart(JobState& state) {
  if (state.input.is_open()) state.input.Close();
  if (!state.output.is_open()) return;
  state.output.Close();
  if (!state.block_mode) DeleteFile(state.output_name);
}

}  // namespace

void SplitJob(JobRun& job, const ShortText& source, const ShortText& addressee, std::uint8_t k,
              std::uint32_t parity) {
  JobState& state = job.state;
  JobReport& report = job.report;
  state.part_number = 0;
  const SplitNames names = FormNames(source);
  report.Open(" SPLIT PROCESS ");
  report.ExportTo(addressee);
  report.MainFile(names.main);
  report.State("Convert at VEK file  ");
  report.Destination(names.text_file);

  bool converter_missing = false;
  TextFileLocks locks;
  bool done = false;
  try {
    done = ConvertAndCut(job, names, source, addressee, k, parity, locks, converter_missing);
  } catch (const std::bad_alloc&) {
    // Out of memory: the job ends in order, with no half part and no NAME.VEK.
    DropHalfPart(state);
    locks.made.DeleteIfHeld();
    locks.before.DeleteIfHeld();
    report.LastMessage(OutOfMemoryMessage());
    report.End(false, "Split file DONE        ");
    return;
  }
  if (report.StopRequested()) {
    // Ended by a signal: the parts written are whole, NAME.VEK goes.
    locks.made.DeleteIfHeld();
    locks.before.DeleteIfHeld();
    report.LastMessage(InterruptedMessage());
    report.End(false, "Split file DONE        ");
    return;
  }
  if (converter_missing) {
    // The launcher has reported F(01) already.
    report.Abandon();
    return;
  }
  report.End(done, "Split file DONE        ");
}

void CopyPartLines(JobRun& job) {
  JobState& state = job.state;
  ShortText line;
  LineCountField count(job.report, state.line_counter);
  for (std::uint32_t index = 1;;) {
    if (state.input.AtEnd()) {
      state.end_of_input = true;
      // After a read error the file stays open so that the job can tell it
      // from the end, and NAME.VEK stays on the disk.
      if (state.input.failed()) return;
      // The name goes now; the blocks of a large file are given back while
      // the job goes on to its end.
      state.input.Close();
      DeleteFileInBackground(state.input_name);
      return;
    }
    if (index > state.lines_per_part) return;
    // Runs of plain lines are moved in bulk, each still counted and shown.
    const std::uint64_t copied = state.input.CopyLines(state.output, state.lines_per_part - index + 1);
    if (copied > 0) {
      state.line_counter += static_cast<std::uint32_t>(copied);
      count.Advance(copied);
      index += static_cast<std::uint32_t>(copied);
      if (state.output.failed()) return;
      continue;
    }
    ++state.line_counter;
    count.Step();
    state.input.ReadLine(line);
    if (!state.output.WriteLine(line)) return;
    ++index;
  }
}

}  // namespace dovetrax

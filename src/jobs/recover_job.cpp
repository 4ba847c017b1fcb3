// RecoverJob: reads NAME.!1, NAME.!2, ... by the part reader's rules into a
// fresh NAME.VEK in the current directory, each part in the place its own
// trailer gives it, checks it against the first trailer's checksum, has the
// converter turn it back into the file that was sent, and unpacks a ZIP or
// ARJ archive on the archiver screen. RecoverFiles does the same from any
// list of files.
#include "jobs/recover_job.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jobs/archive_unpack.h"
#include "jobs/file_scan.h"
#include "jobs/inline_parity.h"
#include "jobs/parity_audit.h"
#include "jobs/job_messages.h"
#include "jobs/launcher.h"
#include "jobs/parity_repair.h"
#include "jobs/part_gathering.h"
#include "jobs/set_files.h"
#include "jobs/source_guard.h"
#include "parts/part_list_text.h"
#include "parts/part_name.h"
#include "parts/trailer_fields.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_delete.h"
#include "platform/files/file_identity.h"
#include "text/control_characters.h"
#include "text/decimal_text.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {


// Reads one numbered part file; false after a failure. `opened` tells
// whether it was there.
bool ReadNumbered(Gathering& g, const ShortText& stem, std::uint32_t number, bool& opened) {
  const ShortText name = PartFileName(stem, number);
  const bool read = ReadPartFile(g, name, opened);
  if (opened) g.job.report.PartRead(number, name);
  return read || !opened;
}

// NAME.!1, NAME.!2, ... as long as parts are missing: a file that holds
// several parts moves the next number past them; a part that is not there
// is rebuilt from parity at once when it can be, and a missing NAME.!1 is
// passed over. Before giving up on a missing part, every NAME.!k of the set
// not read yet is read too. False after a failure, whose message is shown.
bool ReadNumberedFiles(Gathering& g, const ShortText& stem, InlineParity& parity) {
  std::vector<bool> read(kMostParts + 2, false);
  bool opened = true;
  for (std::uint32_t number = 1; number <= kMostParts && !g.assembly.complete();) {
    if (!ReadNumbered(g, stem, number, opened)) return false;
    if (!opened && !parity.Supply(number)) break;
    read[number] = true;
    number = std::max(number + 1, g.trailers + 1);
  }
  // Without NAME.!1 the set is learnt from the first part file of it that
  // is there.
  if (!g.assembly.key()) {
    for (const std::uint32_t number : FindSetFiles(stem).data) {
      if (read[number]) continue;
      if (!ReadNumbered(g, stem, number, opened)) return false;
      read[number] = true;
      if (g.assembly.key()) break;
    }
  }
  const std::uint32_t total = g.assembly.key() ? g.assembly.key()->total_parts : 0;
  for (std::uint32_t number = 1; number <= total && !g.assembly.complete(); ++number) {
    if (read[number]) continue;
    if (!ReadNumbered(g, stem, number, opened)) return false;
    if (!opened) parity.Supply(number);
    read[number] = true;
  }
  return true;
}

// Every file whole, once, in the order given, into the store. Of several
// files, one that holds no part is passed over with a note (a mail folder
// holds ordinary mail too): F(08) only when none of them holds a part.
bool ReadListedFiles(StoreGathering& all, const NameList& files) {
  all.pass_over_files_without_parts = files.size() > 1;
  for (const ShortText& name : files) {
    bool opened = false;
    if (ReadIntoStore(all, name, opened)) continue;
    if (!opened) all.Fail(FatalMessage("F(02)", "can't read: " + name));
    return false;
  }
  if (files.size() > 1 && all.files_passed_over == files.size()) {
    all.Fail(FatalMessage("F(08)", "no part in: " + DecimalText(static_cast<std::uint32_t>(files.size())) + " files"));
    return false;
  }
  return true;
}

// The set is complete, or the F(04) message names the first missing part
// file and the line above it every missing part.
bool CheckComplete(Gathering& g, const ShortText& stem, bool parts_named) {
  if (g.assembly.complete()) return true;
  const std::uint32_t total = g.assembly.key() ? g.assembly.key()->total_parts : 0;
  if (total > 0 && !parts_named) g.job.report.MissingParts(g.assembly.Missing(), total);
  g.Fail(FatalMessage("F(04)", PartFileName(stem, g.assembly.FirstMissing()) + " missing."));
  return false;
}

// The name the converter reports it restored the file under: the first line
// of its report. Empty when it reports none, or something that is no name
// of a file here.
ShortText ReportedName(const std::string& report) {
  const std::string_view name = std::string_view(report).substr(0, report.find('\n'));
  if (name.empty() || name.size() > ShortText::kMaxLength || name.find('/') != std::string_view::npos) {
    return ShortText();
  }
  return ShortText(name);
}

// The runs of damaged lines the converter reported, as "damaged FIRST-LAST"
// lines of its report.
std::vector<std::pair<std::uint64_t, std::uint64_t>> DamagedRanges(std::string_view report) {
  constexpr std::string_view kDamaged = "damaged ";
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  while (!report.empty()) {
    std::string_view line = report.substr(0, report.find('\n'));
    report.remove_prefix(std::min(report.size(), line.size() + 1));
    if (!line.starts_with(kDamaged)) continue;
    line.remove_prefix(kDamaged.size());
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    const auto dash = line.find('-');
    if (dash == std::string_view::npos) continue;
    const auto [end_first, first_error] = std::from_chars(line.data(), line.data() + dash, first);
    const auto [end_last, last_error] = std::from_chars(line.data() + dash + 1, line.data() + line.size(), last);
    if (first_error == std::errc() && last_error == std::errc() && end_last == line.data() + line.size()) {
      ranges.emplace_back(first, last);
    }
  }
  return ranges;
}

// The part files that hold the damaged lines the converter reported, named
// on the parts line from the lines each part filled.
void NameDamagedParts(Gathering& g, const std::string& report) {
  const auto ranges = DamagedRanges(report);
  if (ranges.empty()) return;
  std::vector<NamedPart> named;
  for (const PartAssembly::PlacedPart& part : g.assembly.Placed()) {
    if (part.lines == 0) continue;
    const std::uint64_t last = part.first_line + part.lines - 1;
    const bool hit = std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) {
      return range.first <= last && range.second >= part.first_line;
    });
    if (hit) named.push_back(NamedPart{StripPath(g.files[part.file]), part.number});
  }
  if (!named.empty()) g.job.report.DamagedParts(named, g.assembly.key()->total_parts);
}

// How the checks of the rebuilt text ended.
enum class Verdict : std::uint8_t {
  kDone,             // converted back: the file is restored
  kBadChecksum,      // the text fails its checksum; nothing is shown yet
  kConverterFailed,  // the converter refused the text; nothing is shown yet
  kEnded,            // another failure, whose message is shown
};

// Scan, checksum test, conversion back. `restored`: the name the converter
// restored the file under; `converter_report`: what it reported.
Verdict CheckAndConvert(Gathering& g, ShortText& restored, std::string& converter_report) {
  JobState& state = g.job.state;
  JobReport& report = g.job.report;
  report.ClearLineNumber();
  // The totals the parts gave as they were placed stand for a scan.
  const std::optional<vek::TextTotals> gathered = g.assembly.Totals();
  std::optional<std::uint64_t> lines;
  const bool taken = gathered && TakeTextTotals(report, state, g.text_file, *gathered, lines);
  if (!taken && !ScanFile(report, state, g.text_file)) {
    g.Fail(FatalMessage("F(02)", "can't read: " + g.text_file));
    return Verdict::kEnded;
  }
  // What follows "0x", compared exactly: letter case counts.
  if (CarriedChecksum(g.assembly.key()->checksum_token) != state.checksum_text) return Verdict::kBadChecksum;
  report.State("Convert to VEK file  ");
  report.Destination(g.text_file);
  const LaunchResult converter =
      RunExternal(g.job, kConverterName, std::vector<std::string>{FileArgument(ResolveName(g.text_file.view()))}, true);
  if (!converter.found || report.StopRequested()) return Verdict::kEnded;
  restored = ReportedName(converter.report);
  converter_report = converter.report;
  if (converter.exit_status != 0) {
    if (!converter.stopped) return Verdict::kConverterFailed;
    g.Fail(StoppedMessage(kConverterName));
    return Verdict::kEnded;
  }
  DeleteFileInBackground(g.text_file);
  return Verdict::kDone;
}

// F(05), with the part files that hold the lines the converter's own check
// of every line finds damaged, unless the parts are named already.
void ReportBadChecksum(Gathering& g, bool parts_named) {
  LaunchResult check;
  if (!parts_named) check = RunCheck(g.job, kConverterName, {"--check", FileArgument(ResolveName(g.text_file.view()))});
  g.Fail(FatalMessage("F(05)", "BAD CRC in file: " + g.text_file));
  if (!parts_named) NameDamagedParts(g, check.report);
}

// F(06); NAME.VEK stays, so that nothing rebuilt is lost.
void ReportConverterFailed(Gathering& g, const std::string& converter_report, bool parts_named) {
  g.Fail(FatalMessage("F(06)", "converter failed: " + ShortText(kConverterName)));
  if (!parts_named) NameDamagedParts(g, converter_report);
}

// Copies left out for another that differs from them (the damaged one of
// a sound and a damaged copy), named on the parts line when nothing else
// stands there.
void NameSecondCopies(Gathering& g) {
  std::vector<NamedPart> copies;
  for (const PartAssembly::SecondCopy& copy : g.assembly.second_copies()) {
    copies.push_back(NamedPart{StripPath(g.files[copy.file]), copy.number, copy.damaged});
  }
  if (!copies.empty()) g.job.report.SecondCopies(copies, g.assembly.key()->total_parts);
}

RecoverOutcome Outcome(const Gathering& g, bool done) {
  RecoverOutcome outcome;
  outcome.done = done;
  outcome.set = g.assembly.key();
  for (const PartAssembly::OtherSet& set : g.assembly.other_sets()) {
    RecoveredSet other{set.key, {}};
    for (const std::uint32_t file : set.files) other.files.push_back(g.files[file]);
    outcome.other_sets.push_back(other);
  }
  return outcome;
}

// The lost parts named, missing and damaged apart, with how many more
// parity parts it takes when that is what is wanting.
void ReportLost(Gathering& g, const ParityPlan& plan, std::uint32_t needed) {
  g.job.report.LostParts(plan.missing, plan.damaged, g.assembly.key()->total_parts, needed);
}

// What parity made of a set: its plan, the parts rebuilt, and whether the
// lost parts are named.
struct ParityUse {
  ParityPlan plan;
  std::vector<std::uint32_t> rebuilt;
  bool parts_named = false;
};

// The full way with parity. kRebuilt when `fresh` now holds the whole set;
// a failure of its own is shown (kShown then stands for all of them).
ParityRepair::Outcome Repair(Gathering& g, const std::vector<ShortText>& parity_files, Gathering& fresh,
                             ParityNotes& notes, ParityUse& use) {
  ParityRepair repair = RepairWithParity(g, parity_files, fresh, notes);
  use.plan = repair.plan;
  switch (repair.outcome) {
    case ParityRepair::Outcome::kNoParity:
      return repair.outcome;
    case ParityRepair::Outcome::kRebuilt:
      if (!fresh.assembly.Finish()) {
        g.Fail(FatalMessage("F(03)", "can't write: " + g.text_file));
        return ParityRepair::Outcome::kShown;
      }
      // Parts rebuilt while the files were read are not in them: they are
      // among these.
      use.rebuilt = repair.rebuilt;
      return repair.outcome;
    case ParityRepair::Outcome::kTooFew:
    case ParityRepair::Outcome::kFailed:
      // As without parity, but with the lost parts named.
      ReportLost(g, repair.plan, repair.outcome == ParityRepair::Outcome::kTooFew ? repair.plan.shortfall : 0);
      use.parts_named = true;
      return repair.outcome;
    case ParityRepair::Outcome::kUnreadable:
      g.Fail(FatalMessage("F(03)", "can't read: " + repair.file));
      break;
    case ParityRepair::Outcome::kUnwritable:
      g.Fail(FatalMessage("F(03)", "can't write: " + repair.file));
      break;
    case ParityRepair::Outcome::kNoMemory:
      g.Fail(OutOfMemoryMessage());
      break;
    case ParityRepair::Outcome::kShown:
      break;
  }
  return ParityRepair::Outcome::kShown;
}

// The common course of both entries once the files are read. Parity is
// looked at only when something is lost or the text does not check; for a
// `numbered` set the files NAME.!P1, NAME.!P2, ... are read for it too.
// `use.rebuilt` holds the parts rebuilt while the files were read.
bool Conclude(Gathering& g, bool gathered, const ShortText& stem, bool numbered, ParityNotes& notes,
              ParityUse& use) {
  const bool closed = g.assembly.Finish();
  if (gathered && !closed) {
    g.Fail(FatalMessage("F(03)", "can't write: " + g.text_file));
    return false;
  }
  if (!gathered) return false;
  const auto parity_files_of = [&] { return numbered ? ParityFilesOf(stem) : std::vector<ShortText>(); };
  Gathering fresh(g.job, g.text_file, g.assembly.key());
  Gathering* set = &g;
  bool repaired = false;
  if (!g.assembly.complete()) {
    repaired = true;
    const ParityRepair::Outcome outcome = Repair(g, parity_files_of(), fresh, notes, use);
    if (outcome == ParityRepair::Outcome::kShown) return false;
    if (outcome == ParityRepair::Outcome::kRebuilt) set = &fresh;
  }
  if (!CheckComplete(*set, stem, use.parts_named)) return false;
  NameSecondCopies(*set);
  // A set that came whole beside parity: is the parity of another text?
  std::optional<ParityAudit> audit;
  if (!repaired && use.rebuilt.empty()) {
    std::vector<ShortText> parity_files = parity_files_of();
    if (g.parity_seen) parity_files.insert(parity_files.end(), g.files.begin(), g.files.end());
    if (!parity_files.empty()) {
      std::vector<std::uint32_t> part_lines;
      for (const PartAssembly::PlacedPart& part : g.assembly.Placed()) part_lines.push_back(part.lines);
      audit.emplace(g.text_file, *g.assembly.key(), std::move(part_lines), std::move(parity_files));
    }
  }
  ShortText restored;
  std::string converter_report;
  Verdict verdict = CheckAndConvert(*set, restored, converter_report);
  if (verdict == Verdict::kDone && audit) notes.Name(g.job.report, audit->OtherText());
  if ((verdict == Verdict::kBadChecksum || verdict == Verdict::kConverterFailed) && !repaired) {
    // A damaged part: the parts' own line checks tell which, and parity
    // may rebuild it.
    const ParityRepair::Outcome outcome = Repair(g, parity_files_of(), fresh, notes, use);
    if (outcome == ParityRepair::Outcome::kShown) return false;
    if (outcome == ParityRepair::Outcome::kRebuilt) {
      set = &fresh;
      verdict = CheckAndConvert(*set, restored, converter_report);
    }
  }
  // A rebuilt set that does not check is not taken: its lost parts are
  // named, and nothing is restored.
  const bool rebuilt = set == &fresh || !use.rebuilt.empty();
  if (rebuilt && (verdict == Verdict::kBadChecksum || verdict == Verdict::kConverterFailed)) {
    use.rebuilt.clear();
    if (!use.parts_named) ReportLost(*set, use.plan, 0);
    use.parts_named = true;
  }
  switch (verdict) {
    case Verdict::kDone:
      return !set->job.unpack || UnpackArchive(set->job, restored);
    case Verdict::kBadChecksum:
      ReportBadChecksum(*set, use.parts_named);
      return false;
    case Verdict::kConverterFailed:
      ReportConverterFailed(*set, converter_report, use.parts_named);
      return false;
    case Verdict::kEnded:
      return false;
  }
  return false;
}

// The job's end: a termination signal takes NAME.VEK with it. True when
// done.
bool EndJob(Gathering& g, bool done, const std::vector<std::uint32_t>& rebuilt) {
  JobReport& report = g.job.report;
  if (report.StopRequested()) {
    g.text_lock.DeleteIfHeld();
    g.Fail(InterruptedMessage());
    done = false;
  }
  if (done && !rebuilt.empty()) report.RebuiltParts(rebuilt, g.assembly.key()->total_parts);
  report.End(done, "Recover file DONE      ");
  return done;
}

// The text file of a set of a recover of many sets: named after the set's
// own trailer name, so that no set writes the text file another kept; a
// name a failed set of this run keeps gets " (2)", " (3)", ... A trailer
// name that gives no usable stem gives way to the first file's.
ShortText TextFileFor(const SetKey& key, const ShortText& first_file, const std::vector<ShortText>& kept) {
  ShortText stem = StripExtension(StripPath(key.name));
  if (stem.empty() || HoldsControlCharacter(stem.view())) stem = StripExtension(StripPath(first_file));
  ShortText name = stem + ".VEK";
  const auto taken = [&](const ShortText& candidate) {
    return std::any_of(kept.begin(), kept.end(),
                       [&](const ShortText& k) { return SameNameIgnoringCase(k.view(), candidate.view()); });
  };
  for (std::uint32_t n = 2; taken(name) && n <= kMostParts; ++n) name = stem + " (" + DecimalText(n) + ").VEK";
  return name;
}

// The parts of each set in the store, in the order they were read.
std::vector<std::vector<std::uint32_t>> PartsBySet(const PartStore& store) {
  std::vector<std::vector<std::uint32_t>> by_set(store.sets().size());
  const std::vector<PartStore::Part>& parts = store.parts();
  for (std::uint32_t i = 0; i < parts.size(); ++i) by_set[parts[i].set].push_back(i);
  return by_set;
}

// Finishes a set gathered, as the recover of one set does; true when done.
// A failed set's NAME.VEK is added to `kept`.
bool FinishGatheredSet(Gathering& g, bool gathered, const std::optional<SetKey>& key, const ShortText& first_file,
                       std::vector<ShortText>& kept) {
  // The F(04) message names part files by the set's own name.
  const ShortText stem = key ? StripExtension(StripPath(key->name)) : StripExtension(first_file);
  ParityNotes notes;
  ParityUse use;
  const bool done = EndJob(g, Conclude(g, gathered, stem, false, notes, use), use.rebuilt);
  if (!done && g.text_lock.StillNamed()) kept.push_back(g.text_file);
  return done;
}

void ShowSet(JobRun& job, Gathering& g, const SetKey& key) {
  g.set_shown = true;
  job.report.TotalParts(key.total_parts);
  job.report.MainFile(key.name);
}

// The set whose parts went straight into its NAME.VEK while the files were
// read, finished as a stored one is.
bool RecoverDirectSet(StoreGathering& all, const ShortText& first_file, std::vector<ShortText>& kept) {
  Gathering& g = *all.direct;
  g.files = all.files;
  g.parity_seen = all.parity_seen;
  ShowSet(all.job, g, *g.assembly.key());
  if (all.direct_failed) g.Fail(FatalMessage("F(03)", "can't write: " + g.text_file));
  const bool done = FinishGatheredSet(g, !all.direct_failed, g.assembly.key(), first_file, kept);
  all.direct.reset();
  return done;
}

// Gathers one set of the store into its own NAME.VEK and finishes it as
// the recover of one set does; true when done. A failed set's NAME.VEK is
// added to `kept`.
bool RecoverStoredSet(StoreGathering& all, const std::optional<SetKey>& key, const std::vector<std::uint32_t>& parts,
                      const ShortText& first_file, std::vector<ShortText>& kept) {
  JobRun& job = all.job;
  const ShortText text_file =
      key ? TextFileFor(*key, first_file, kept) : StripPath(StripExtension(first_file)) + ".VEK";
  Gathering g(job, text_file, key);
  g.files = all.files;
  g.parity_seen = all.parity_seen;
  if (key) ShowSet(job, g, *key);
  bool gathered = true;
  // NAME.VEK is started afresh: it must be none of the files read.
  if (const std::optional<FileIdentity> text = IdentifyFile(text_file)) {
    const auto same = std::find(all.identities.begin(), all.identities.end(), *text);
    if (same != all.identities.end()) {
      g.Fail(FatalMessage("F(09)", "source would be overwritten: " + all.files[same - all.identities.begin()]));
      gathered = false;
    }
  }
  gathered = gathered && StartTextFile(g);
  for (const std::uint32_t index : parts) {
    if (!gathered) break;
    if (!all.store.GivePart(all.store.parts()[index], g.assembly)) {
      g.Fail(FatalMessage("F(03)", "can't write: " + text_file));
      gathered = false;
      break;
    }
    ++g.trailers;
  }
  return FinishGatheredSet(g, gathered, key, first_file, kept);
}

void StartReport(JobRun& job) {
  job.state.part_number = 1;
  job.state.recovery_finished = false;
  job.report.Open(" RECOVER PROCESS ");
  job.report.State("Recover VEK file  ");
  job.report.ExportTo("");
}

// Runs a recover's step; out of memory, it ends the job with F(13),
// leaving NAME.VEK with what was rebuilt, as every failure does. False
// then.
template <typename Step>
bool WithinMemory(JobRun& job, Step step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    if (job.state.input.is_open()) job.state.input.Close();
    job.report.LastMessage(OutOfMemoryMessage());
    job.report.End(false, "Recover file DONE      ");
    return false;
  }
}

RecoverOutcome NumberedRecover(JobRun& job, const ShortText& first_part_name) {
  StartReport(job);
  const ShortText stem = StripExtension(first_part_name);
  Gathering g(job, StripPath(StripExtension(stem + ".!")) + ".VEK", std::nullopt);
  ParityNotes notes;
  InlineParity parity(g, stem, notes);
  // NAME.VEK is started afresh: it must be none of the part files.
  bool gathered = false;
  if (const std::optional<ShortText> part = PartFileThatIs(g.text_file, stem)) {
    g.Fail(FatalMessage("F(09)", "source would be overwritten: " + *part));
  } else {
    gathered = ReadNumberedFiles(g, stem, parity);
  }
  job.state.part_number = g.trailers + 1;
  job.state.recovery_finished = true;
  ParityUse use;
  use.rebuilt = parity.rebuilt();
  const bool done = EndJob(g, Conclude(g, gathered, stem, true, notes, use), use.rebuilt);
  return Outcome(g, done);
}

RecoverOutcome FilesRecover(JobRun& job, const NameList& files, const std::optional<SetKey>& wanted) {
  StartReport(job);
  RecoverOutcome outcome;
  StoreGathering all(job);
  if (files.empty()) all.Fail(FatalMessage("F(02)", "can't read: no part file given"));
  const ShortText first = files.empty() ? ShortText() : files.front();
  // The first set (or the one wanted) goes straight into its NAME.VEK.
  all.wanted = wanted;
  all.direct_name = [&](const SetKey& key) { return TextFileFor(key, first, {}); };
  all.listed = files;
  if (files.empty() || !ReadListedFiles(all, files)) {
    // No NAME.VEK is left of a reading that failed.
    if (all.direct) {
      all.direct->assembly.Finish();
      all.direct->text_lock.DeleteIfHeld();
    }
    if (job.report.StopRequested()) all.Fail(InterruptedMessage());
    job.report.End(false, "Recover file DONE      ");
    return outcome;
  }
  const std::vector<SetKey>& sets = all.store.sets();
  const std::vector<std::vector<std::uint32_t>> parts = PartsBySet(all.store);
  std::vector<ShortText> kept;
  outcome.done = true;
  for (std::uint32_t set = 0; set < sets.size(); ++set) {
    if (wanted && sets[set] != *wanted) {
      RecoveredSet other{sets[set], {}};
      for (const std::uint32_t index : parts[set]) {
        const ShortText& file = all.files[all.store.parts()[index].file];
        if (other.files.empty() || other.files.back() != file) other.files.push_back(file);
      }
      outcome.other_sets.push_back(std::move(other));
      continue;
    }
    // Each set after the first has a report of its own.
    if (outcome.set) StartReport(job);
    outcome.set = sets[set];
    const bool direct = all.direct && all.direct->assembly.key() == sets[set];
    const bool done = WithinMemory(job, [&] {
      return direct ? RecoverDirectSet(all, first, kept) : RecoverStoredSet(all, sets[set], parts[set], first, kept);
    });
    outcome.done = done && outcome.done;
    if (job.report.StopRequested()) return outcome;
  }
  // No set to gather: the set wanted, or any, is missing as a whole.
  if (!outcome.set) outcome.done = RecoverStoredSet(all, wanted, {}, first, kept);
  return outcome;
}

}  // namespace

RecoverOutcome RecoverJob(JobRun& job, const ShortText& first_part_name) {
  RecoverOutcome outcome;
  WithinMemory(job, [&] {
    outcome = NumberedRecover(job, first_part_name);
    return outcome.done;
  });
  return outcome;
}

RecoverOutcome RecoverFiles(JobRun& job, const NameList& files, const std::optional<SetKey>& wanted) {
  RecoverOutcome outcome;
  WithinMemory(job, [&] {
    outcome = FilesRecover(job, files, wanted);
    return outcome.done;
  });
  return outcome;
}

}  // namespace dovetrax

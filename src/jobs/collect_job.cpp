#include "jobs/collect_job.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "jobs/forwarding_report.h"
#include "jobs/part_census.h"
#include "jobs/recover_job.h"
#include "jobs/spool_holding.h"
#include "platform/files/file_placement.h"
#include "platform/files/folder_paths.h"
#include "platform/files/free_space.h"

namespace dovetrax {

namespace {

// A step between two tries at the lock.
constexpr int kLockStepMs = 50;

CollectOutcome TryAgain(const std::string& reason) {
  CollectOutcome outcome;
  outcome.kind = CollectOutcome::Kind::kTryAgain;
  outcome.reason = reason;
  return outcome;
}

std::string Why() { return std::strerror(errno); }

// A set of the message as the spool files it.
struct Filed {
  SetKey key;
  std::string key_text;
  std::string id;
  std::string link;  // the message's own link in the set
};

// The set's folder: the first of ID, ID-2, ... that holds this key or
// nothing. `restored` tells that it is the record of a set restored.
std::string FindSetId(const Spool& spool, const std::string& key_text, bool& restored) {
  const std::string base = SetIdWord(key_text);
  for (unsigned n = 1;; ++n) {
    const std::string id = n == 1 ? base : base + "-" + std::to_string(n);
    const std::optional<std::string> held = spool.SetKey(id);
    const std::optional<std::string> record = spool.ReadRestored(id);
    restored = record && record->starts_with(key_text);
    if (restored || (held && *held == key_text) || (!held && !record)) return id;
  }
}

std::vector<SetKey> SetsOf(const std::vector<CensusPart>& parts) {
  std::vector<SetKey> sets;
  for (const CensusPart& part : parts) {
    if (std::find(sets.begin(), sets.end(), part.set) == sets.end()) sets.push_back(part.set);
  }
  return sets;
}

std::string LastComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The messages in the order of the parts they start with, parity last, so
// that the recover job mostly finds each part where it goes.
std::vector<ShortText> RecoverOrder(const std::vector<SpooledFile>& messages) {
  std::vector<std::pair<std::uint64_t, const SpooledFile*>> order;
  for (const SpooledFile& message : messages) {
    std::vector<std::uint32_t> data;
    std::vector<std::uint32_t> parity;
    std::uint64_t rank = 1ull << 40;
    if (ReadPartCode(message.name, data, parity)) {
      rank = data.empty() ? (1ull << 32) + (parity.empty() ? 0 : parity.front()) : data.front();
    }
    order.emplace_back(rank, &message);
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ShortText> names;
  for (const auto& [rank, message] : order) names.emplace_back(message->path);
  return names;
}

struct Restoring {
  std::optional<std::string> path;
  std::string reason;
  bool try_again = false;  // the disk is full, or `into` cannot be had
};

Restoring RecoverInWorkFolder(JobRun& job, const std::string& work, const std::string& into, const SetKey& key,
                              const std::vector<ShortText>& files, std::uint64_t text_bytes) {
  Restoring restoring;
  const std::string start = CurrentFolder();
  if (!ChangeFolder(work)) {
    restoring.reason = "can't enter " + work + ": " + Why();
    restoring.try_again = true;
    return restoring;
  }
  ForwardingReport report(job.report);
  JobState state;
  JobRun run{report, state, job.program_folder, false};
  const RecoverOutcome outcome = RecoverFiles(run, files, key);
  const std::int64_t free_kilobytes = FreeDiskKilobytes();
  if (!ChangeFolder(start.empty() ? "/" : start)) ChangeFolder("/");
  if (!outcome.done) {
    restoring.reason = report.last_message().str();
    // The text and the file both need room; without it the failure is
    // the disk's, not the set's.
    const auto needed = static_cast<std::int64_t>(text_bytes / 1024 * 2);
    restoring.try_again = restoring.reason.find("F(03)") != std::string::npos ||
                          (free_kilobytes > 0 && free_kilobytes < needed);
    return restoring;
  }
  const std::optional<std::vector<std::string>> made = FilesInFolder(work);
  if (!made || made->size() != 1) {
    restoring.reason = "the restored file is not to be found in " + work;
    return restoring;
  }
  restoring.path = PlaceFile(made->front(), into, LastComponent(made->front()));
  if (!restoring.path) {
    restoring.reason = "can't put the restored file into " + into + ": " + Why();
    restoring.try_again = true;
  }
  return restoring;
}

Restoring RestoreSet(JobRun& job, const std::string& into, const SetKey& key,
                     const std::vector<SpooledFile>& messages) {
  Restoring restoring;
  std::uint64_t text_bytes = 0;
  for (const SpooledFile& message : messages) {
    text_bytes += message.size;
    if (message.path.size() > ShortText::kMaxLength) {
      restoring.reason = "a path of the spool is longer than 255 characters: " + message.path;
      return restoring;
    }
  }
  const std::string work = MakeFolders(into) ? MakeWorkFolder(into) : std::string();
  if (work.empty()) {
    restoring.reason = "can't make a folder in " + into + ": " + Why();
    restoring.try_again = true;
    return restoring;
  }
  restoring = RecoverInWorkFolder(job, work, into, key, RecoverOrder(messages), text_bytes);
  RemoveWorkFolder(work);
  return restoring;
}

enum class Looked : std::uint8_t { kWaiting, kRestored, kNotRestored, kTryAgain };

// The set once the message joined it: restored when it can be.
Looked LookAtSet(JobRun& job, Spool& spool, const std::string& into, const Filed& set, CollectOutcome& outcome) {
  const SetHolding holding = ReadSetHolding(job.state, spool, set.id, set.key);
  if (!holding.Complete() && !holding.Rebuildable()) return Looked::kWaiting;
  const Restoring restoring = RestoreSet(job, into, set.key, spool.Messages(set.id));
  if (restoring.path) {
    // The record first: a crash between the two leaves messages that the
    // next delivery clears, never a set restored twice. Without the
    // record, a part that comes again later starts the set anew.
    spool.MarkRestored(set.id, set.key_text, *restoring.path);
    spool.RemoveSet(set.id);
    outcome.restored.push_back(*restoring.path);
    return Looked::kRestored;
  }
  if (restoring.try_again) {
    outcome.reason = restoring.reason;
    return Looked::kTryAgain;
  }
  spool.WriteNote(set.id, "reason", restoring.reason + "\n");
  return Looked::kNotRestored;
}

// The message's links in its sets, each with a layout note where the set
// has none yet; false after a failure, every link made taken back.
bool FileMessage(JobRun& job, Spool& spool, const std::string& stored, const std::vector<CensusPart>& parts,
                 std::vector<Filed>& filed) {
  const std::string name = LastComponent(stored);
  for (const SetKey& key : SetsOf(parts)) {
    Filed set{key, SetKeyText(key), "", ""};
    bool restored = false;
    set.id = FindSetId(spool, set.key_text, restored);
    if (restored) {
      // What a run that ended after the record left behind goes too.
      if (spool.SetKey(set.id)) spool.RemoveSet(set.id);
      job.report.Note("DOVETRAX: restored already: " + key.name);
      continue;
    }
    const std::string link_name = name + "," + PartCode(parts, key);
    bool done = spool.AddMessage(set.id, set.key_text, stored, link_name);
    if (done) {
      set.link = spool.root() + "/sets/" + set.id + "/msg/" + link_name;
      filed.push_back(set);
      const auto parity = std::find_if(parts.begin(), parts.end(), [&](const CensusPart& p) {
        return p.parity && p.set == key;
      });
      if (parity != parts.end() && !spool.ReadNote(set.id, "layout")) {
        done = spool.WriteNote(set.id, "layout", LayoutText(parity->layout));
      }
    }
    if (!done) {
      const int saved = errno;
      for (const Filed& made : filed) spool.RemoveMessage(made.link);
      errno = saved;
      return false;
    }
  }
  return true;
}

}  // namespace

bool WaitForSpoolLock(Spool& spool, Clock& clock) {
  const std::uint64_t start = clock.NowMs();
  while (!spool.TryLock()) {
    if (errno != EWOULDBLOCK || clock.NowMs() - start >= kSpoolLockWaitMs) return false;
    clock.SleepMs(kLockStepMs);
  }
  return true;
}

CollectOutcome CollectMessage(JobRun& job, Spool& spool, const std::string& into, Clock& clock, int input) {
  if (!spool.Prepare()) return TryAgain("can't make the spool " + spool.root() + ": " + Why());
  const std::string stored = spool.Store(input);
  if (stored.empty()) return TryAgain("can't write the spool " + spool.root() + ": " + Why());
  std::string problem;
  const std::optional<std::vector<CensusPart>> parts = CensusOfFile(job.state, ShortText(stored), &problem);
  if (!parts || parts->empty()) {
    Spool::Discard(stored);
    // Without the mail module the message is given back whole, to come
    // again once the module is there.
    if (!parts && !problem.empty()) return TryAgain("can't read the message: " + problem);
    if (!parts) return TryAgain("can't read the message back from " + stored);
    CollectOutcome outcome;
    outcome.kind = CollectOutcome::Kind::kNotAPart;
    return outcome;
  }
  if (!WaitForSpoolLock(spool, clock)) {
    Spool::Discard(stored);
    return TryAgain("the spool " + spool.root() + " is not to be locked: " +
                    (errno == EWOULDBLOCK ? std::string("held by another delivery for 60 seconds") : Why()));
  }
  spool.SweepTemporary(std::time(nullptr), kStaleTemporarySeconds);
  std::vector<Filed> filed;
  if (!FileMessage(job, spool, stored, *parts, filed)) {
    const std::string why = Why();
    Spool::Discard(stored);
    return TryAgain("can't write the spool " + spool.root() + ": " + why);
  }
  Spool::Discard(stored);
  CollectOutcome outcome;
  std::vector<Looked> looked(filed.size(), Looked::kWaiting);
  for (std::size_t i = 0; i < filed.size(); ++i) {
    looked[i] = LookAtSet(job, spool, into, filed[i], outcome);
    if (looked[i] != Looked::kTryAgain) continue;
    // The message goes back to the mail system whole: its links in the
    // sets not restored are taken back.
    for (std::size_t j = 0; j < filed.size(); ++j) {
      if (looked[j] != Looked::kRestored) spool.RemoveMessage(filed[j].link);
    }
    outcome.kind = CollectOutcome::Kind::kTryAgain;
    return outcome;
  }
  return outcome;
}

}  // namespace dovetrax

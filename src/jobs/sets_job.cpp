/*
 * Builds one record per spooled set, turns a record into a line of text, and removes what is too
 * old. The listing and the expiry share SpoolSets, so both judge a set by the same newest time.
 * The current time is passed in by the caller, in seconds like the message times, and ages and
 * cutoffs are worked out from it.
 */
#include "jobs/sets_job.h"

#include <algorithm>
#include <cstdio>

#include "jobs/spool_holding.h"

namespace dovetrax {

namespace {

constexpr std::int64_t kDaySeconds = 24 * 3600;

// The cast to unsigned matters: with a signed char, bytes from 0x80 up would be negative and be
// escaped as controls, breaking UTF-8 names. A line feed becomes \x0A; the buffer holds those four
// characters and the terminator.
std::string Printable(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

// Each unit starts at two of itself and fractions are dropped: 119 gives "119 s", 120 "2 min",
// 7199 "119 min" and 172800 "2 days". A time in the future counts as 0 s.
std::string Age(std::int64_t seconds) {
  seconds = std::max<std::int64_t>(seconds, 0);
  if (seconds < 120) return std::to_string(seconds) + " s";
  if (seconds < 7200) return std::to_string(seconds / 60) + " min";
  if (seconds < 2 * kDaySeconds) return std::to_string(seconds / 3600) + " h";
  return std::to_string(seconds / kDaySeconds) + " days";
}

}  // namespace

std::vector<SpoolSet> SpoolSets(JobRun& job, const Spool& spool) {
  std::vector<SpoolSet> sets;
  for (const std::string& id : spool.SetIds()) {
    const std::optional<std::string> key_text = spool.SetKey(id);
    const std::optional<SetKey> key = key_text ? ReadSetKeyText(*key_text) : std::nullopt;
    // A set whose key is absent or cannot be parsed is passed over, so neither the listing nor the
    // expiry sees it.
    if (!key) continue;
    SpoolSet set;
    set.id = id;
    set.key = *key;
    // With no messages newest stays 0, which makes the set look very old.
    for (const SpooledFile& message : spool.Messages(id)) set.newest = std::max(set.newest, message.mtime);
    const SetHolding holding = ReadSetHolding(job.state, spool, id, *key);
    set.missing = holding.Missing();
    set.present = key->total_parts - static_cast<std::uint32_t>(set.missing.size());
    set.parity_held = static_cast<std::uint32_t>(holding.parity.size());
    set.parity_total = holding.ParityTotal();
    if (const std::optional<std::string> reason = spool.ReadNote(id, "reason")) {
      // Only the first line is kept; without a line feed find gives npos and substr takes the
      // whole text.
      set.reason = reason->substr(0, reason->find('\n'));
    }
    sets.push_back(set);
  }
  return sets;
}

std::string SpoolSetLine(const SpoolSet& set, std::int64_t now) {
  std::string line = Printable(set.key.name.view()) + ": " + std::to_string(set.present) + " of " +
                     std::to_string(set.key.total_parts) + " parts";
  if (!set.missing.empty()) line += ", missing " + NumberRunsText(set.missing, ", ");
  if (set.parity_held > 0) {
    line += "; parity " + std::to_string(set.parity_held);
    if (set.parity_total > 0) line += " of " + std::to_string(set.parity_total);
  }
  line += "; newest part " + Age(now - set.newest) + " old";
  if (!set.reason.empty()) line += "; not restored: " + Printable(set.reason);
  return line;
}

std::vector<SpoolSet> ExpireSpoolSets(JobRun& job, Spool& spool, std::uint32_t days, std::int64_t now) {
  const std::int64_t oldest = now - static_cast<std::int64_t>(days) * kDaySeconds;
  std::vector<SpoolSet> removed;
  for (const SpoolSet& set : SpoolSets(job, spool)) {
    // The comparison is strict: with 7 days, a set exactly 604800 seconds old stays.
    if (set.newest >= oldest) continue;
    // A set that could not be removed is left out of the result.
    if (spool.RemoveSet(set.id)) removed.push_back(set);
  }
  for (const SpooledFile& record : spool.RestoredRecords()) {
    if (record.mtime < oldest) spool.RemoveRestored(record.name);
  }
  return removed;
}

}  // namespace dovetrax

/*
 * Keeps a directory's names in an open-addressed hash table keyed by their lower-cased spelling.
 * Read empties the object and passes each directory entry to Add, while Find and Contains probe
 * the same table through SlotOf. Slots hold indexes and entries hold offsets into names_, so both
 * outlast a reallocation; a view returned by Find does not, and is good only until the next Add,
 * Clear or Read.
 */
#include "platform/files/folded_names.h"

#include <dirent.h>

#include "text/ascii_case.h"

namespace dovetrax {

namespace {

constexpr std::size_t kFirstSlots = 64;

std::uint64_t FoldedHash(std::string_view name) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(AsciiLower(c));
    hash *= 1099511628211ull;
  }
  return hash;
}

bool SameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool FoldedNames::Read(const std::string& directory) {
  Clear();
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = ::readdir(dir)) Add(entry->d_name);
  ::closedir(dir);
  return true;
}

void FoldedNames::Clear() {
  names_.clear();
  entries_.clear();
  slots_.clear();
  others_.clear();
}

std::size_t FoldedNames::SlotOf(std::string_view name) const {
  // A mask serves as the remainder because the size is 64 doubled some number of times. slots_
  // must not be empty here; the free half of the table ends the probing.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = FoldedHash(name) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = slots_[slot];
    if (held == 0 || SameFolded(NameOf(entries_[held - 1]), name)) return slot;
  }
}

// The table is kept at most half full.
void FoldedNames::Grow() {
  slots_.assign(slots_.empty() ? kFirstSlots : slots_.size() * 2, 0);
  for (std::uint32_t i = 0; i < entries_.size(); ++i) slots_[SlotOf(NameOf(entries_[i]))] = i + 1;
}

void FoldedNames::Add(std::string_view name) {
  if (name.empty() || name.size() > 255) return;
  // Comes before SlotOf, because growth changes the mask and moves the slots. With 64 slots the
  // 33rd spelling triggers it: 33 * 2 = 66 exceeds 64.
  if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
  const Entry entry{static_cast<std::uint32_t>(names_.size()), static_cast<std::uint8_t>(name.size())};
  const std::size_t slot = SlotOf(name);
  if (slots_[slot] != 0) {
    Entry& first = entries_[slots_[slot] - 1];
    const std::string_view held = NameOf(first);
    if (held == name) return;
    // `held` points into names_, which the append may move.
    const bool earlier = name < held;
    names_.append(name);
    // The slot needs no change, as both spellings fold alike: DATA.!1 added after data.!1 takes
    // over its entry, since D sorts before d.
    if (earlier) {
      others_.push_back(first);
      first = entry;
    } else {
      others_.push_back(entry);
    }
    return;
  }
  names_.append(name);
  entries_.push_back(entry);
  slots_[slot] = static_cast<std::uint32_t>(entries_.size());
}

std::optional<std::string_view> FoldedNames::Find(std::string_view name) const {
  if (slots_.empty()) return std::nullopt;
  const std::uint32_t held = slots_[SlotOf(name)];
  if (held == 0) return std::nullopt;
  return NameOf(entries_[held - 1]);
}

bool FoldedNames::Contains(std::string_view name) const {
  const std::optional<std::string_view> first = Find(name);
  if (!first) return false;
  if (*first == name) return true;
  for (const Entry& other : others_) {
    if (NameOf(other) == name) return true;
  }
  return false;
}

}  // namespace dovetrax

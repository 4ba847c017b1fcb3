// The names of one directory by their folded spelling (A..Z as a..z), each
// with its first spelling in byte order: what a name given without regard
// to letter case resolves to there. The directory index of dos_names.cpp
// and FolderNames (folder_names.h) both keep one.
//
// The names lie one after the other in one buffer and a table of four-byte
// places finds them by the hash of their folded spelling: a folder of tens
// of thousands of part files takes a few hundred kilobytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovetrax {

class FoldedNames {
 public:
  // Reads every entry of `directory`; false (and empty) when it cannot be
  // opened.
  bool Read(const std::string& directory);
  void Add(std::string_view name);
  void Clear();
  // The spelling on disk of the name that matches `name` without regard to
  // letter case (the first in byte order of several), or nothing.
  std::optional<std::string_view> Find(std::string_view name) const;
  // True when a name spelled exactly so is there.
  bool Contains(std::string_view name) const;

 private:
  struct Entry {
    std::uint32_t offset = 0;  // in names_
    std::uint8_t length = 0;
  };
  std::string_view NameOf(const Entry& entry) const { return std::string_view(names_).substr(entry.offset, entry.length); }
  // The slot of the entry whose folded spelling is `name`'s, or of the
  // empty slot where it would go.
  std::size_t SlotOf(std::string_view name) const;
  void Grow();

  std::string names_;
  std::vector<Entry> entries_;      // one per folded spelling: its first spelling
  std::vector<std::uint32_t> slots_;  // entry index + 1, 0 for an empty slot
  // Spellings beside the first of a folded one ("DATA.!1" beside
  // "data.!1"): rare, looked at only for an exact name.
  std::vector<Entry> others_;
};

}  // namespace dovetrax

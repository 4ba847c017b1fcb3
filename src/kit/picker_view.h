// The directory picker's view of one directory and how it is drawn over the
// whole screen: a double frame with the title, the directory and the mask,
// the list of entries (subdirectories as "[name]" with <DIR>, files with
// their sizes) under a highlight bar, and a help row. The picker's loop is
// in file_picker.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"
#include "platform/files/directory_list.h"

namespace dovetrax {

constexpr int kPickerListTop = 4;
constexpr int kPickerListRows = 19;

struct PickerView {
  std::filesystem::path directory;  // absolute and lexically normal
  std::vector<DirectoryEntry> entries;
  int selected = 0;  // from 0
  int top = 0;       // the entry on the first list row
  std::string notice;  // shown on the help row until the next key
};

// Reads the directory into the view with the first entry highlighted; false,
// leaving the view alone, when it cannot be read (a readable directory
// always lists "..").
bool LoadDirectory(PickerView& view, const std::filesystem::path& directory, std::string_view mask);
// Highlights entry `index`, kept within the list, and scrolls it into sight.
void SelectEntry(PickerView& view, int index);
// The entry on a list cell, or -1.
int PickerEntryAt(const PickerView& view, int column, int row);

void DrawPicker(Kit& kit, const PickerView& view, std::string_view mask);

}  // namespace dovetrax

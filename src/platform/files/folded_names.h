// The names of one directory by their folded spelling (A..Z as a..z), each
// with its first spelling in byte order: what a name given without regard
// to letter case resolves to there. The directory index of dos_names.cpp
// and FolderNames (folder_names.h) both keep one.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace dovetrax {

class FoldedNames {
 public:
  // Reads every entry of `directory`, each also into `exact` when given;
  // false (and empty) when the directory cannot be opened.
  bool Read(const std::string& directory, std::unordered_set<std::string>* exact = nullptr);
  void Add(std::string_view name);
  void Clear() { names_.clear(); }
  // The spelling on disk of the name that matches `name` without regard to
  // letter case, or nullptr.
  const std::string* Find(std::string_view name) const;

 private:
  std::unordered_map<std::string, std::string> names_;
};

}  // namespace dovetrax

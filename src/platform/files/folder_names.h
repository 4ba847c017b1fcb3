// The names of one folder read once, for a job that creates many files in
// it: each name is then resolved as ResolveName (dos_names.h) would have
// resolved it when the folder was read, without a look at the disk. What
// others change in the folder meanwhile is not seen; what the job itself
// creates there needs no notice, since a name it made resolves to itself.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/folded_names.h"

namespace dovetrax {

class FolderNames {
 public:
  // Reads the current directory.
  FolderNames();

  // The path a name of the current directory resolves to; a name with a
  // directory part, or any name when the directory could not be read, is
  // resolved on the disk.
  std::string Resolve(std::string_view name) const;

  // False when the directory, as it was read, holds no entry of the name
  // in any letter case; true otherwise, and for a name that Resolve looks
  // up on the disk, so that only a true answer needs a look at the disk.
  bool MayHold(std::string_view name) const;

 private:
  bool read_ = false;
  FoldedNames folded_;
};

}  // namespace dovetrax

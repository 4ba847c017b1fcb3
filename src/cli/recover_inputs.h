// What a recover is given, as the job reads it: a name stays a name, "-"
// becomes a copy of standard input (shown as "-"), and a folder the files
// in it, not those of its subfolders; of a Maildir (a folder with new/ and
// cur/) the files of new/ and then of cur/.
#pragma once

#include <string>
#include <vector>

#include "cli/job_folder.h"
#include "cli/line_report.h"
#include "platform/standard_input_copy.h"
#include "text/name_list.h"
#include "text/short_text.h"

namespace dovetrax {

struct RecoverInputs {
  NameList files;
  // For each of `files`: seen there already as a file that FileExists
  // finds, so that it is not looked up again.
  std::vector<bool> seen;
  // Only names were given, no "-" and no folder: one name may be NAME of
  // NAME.!1, NAME.!2, ...
  bool names_only = true;
  StandardInputCopy input;
};

// False with `error` saying why when standard input cannot be kept, a
// folder cannot be read, or a path grows too long.
bool ReadRecoverInputs(const NameList& given, const JobFolder& folder, LineReport& report,
                       RecoverInputs& inputs, std::string& error);

}  // namespace dovetrax

// How a parameter line becomes the arguments of an outside program. Programs
// here receive a list of arguments, not one command tail, and no shell ever
// sees the line.
#pragma once

#include <string>
#include <vector>

#include "text/short_text.h"

namespace dovetrax {

// The arguments for a parameter line that has already been lower-cased:
// - when the line, without its leading and trailing blanks, holds a blank
//   and names an existing file as a whole, that file is the one argument
//   (a source name with blanks in it);
// - otherwise every word (a run of non-blanks) is one argument.
// An argument that names an existing file, in any letter case, is handed
// over in the spelling the file is found under ("data.zip" for DATA.zip);
// any other argument stays as it is in the line. An empty line gives no
// arguments.
std::vector<std::string> ParameterWords(const ShortText& lowered_line);

}  // namespace dovetrax

// The folder a command's job writes in: the current one, or the one that
// --into names, which the program then enters. The names the user gave
// stay as they were meant: each is taken from the folder the program was
// started in, and shown in the report as given.
#pragma once

#include <optional>
#include <string>

#include "cli/line_report.h"
#include "text/short_text.h"

namespace dovetrax {

class JobFolder {
 public:
  // Enters `into` (nothing when empty); false with `error` saying why.
  bool Enter(const std::string& into, std::string& error);
  // A name the user gave, as the job in the folder reads it; nothing when
  // that path is longer than a name can be.
  std::optional<ShortText> Given(const std::string& name) const;
  // Has `report` show the names taken from the start folder as given.
  void ShowNamesAsGiven(LineReport& report) const;

 private:
  std::string start_;  // the folder the program started in, when it left it
};

}  // namespace dovetrax

// What a run of vek comes to: success or not, and the one line that says so.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vek/damage_report.h"
#include "vek/text_totals.h"

namespace dovetrax::vek {

struct Outcome {
  bool ok = false;
  std::string message;  // one line, without the program's name
  std::string restored;  // after a decoding: the name the file lies under
  std::vector<LineRange> damaged;  // after a failed decoding or check: the damaged lines
  std::optional<TextTotals> written;  // after an encoding: the totals of the text written

  static Outcome Success(std::string text) { return {true, std::move(text), {}, {}, {}}; }
  static Outcome Restored(std::string text, std::string name) {
    return {true, std::move(text), std::move(name), {}, {}};
  }
  static Outcome Failure(std::string text) { return {false, std::move(text), {}, {}, {}}; }
};

}  // namespace dovetrax::vek

// A recover's use of parity once its part files are read: when parts are
// missing, or the text fails its checksum or the converter, the files read
// and the parity files of a numbered set (NAME.!P1, NAME.!P2, ...) are read
// again for what the data parts say of themselves and what the parity
// parts say (parity/parity_plan.h); when enough parity counts, the lost
// parts are rebuilt in passes within the memory budget and the set
// gathered afresh into NAME.VEK with them in their places. inline_parity.h
// is the quicker way for a numbered set while it is read.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "jobs/job_report.h"
#include "jobs/part_gathering.h"
#include "parity/parity_plan.h"
#include "text/short_text.h"

namespace dovetrax {

struct ParityRepair {
  enum class Outcome : std::uint8_t {
    kNoParity,    // nothing lost, or no parity of the set counts: nothing changes
    kRebuilt,     // `fresh` holds the whole set, the lost parts rebuilt
    kTooFew,      // too little parity: `plan` says what is lost and needed
    kFailed,      // the rebuilt parts did not hold: nothing is taken from parity
    kUnreadable,  // `file` could not be read
    kUnwritable,  // `file` could not be written
    kNoMemory,    // a rebuild did not fit in memory
    kShown,       // a failure whose message is shown
  };
  Outcome outcome = Outcome::kNoParity;
  ParityPlan plan;
  std::vector<std::uint32_t> rebuilt;
  ShortText file;
};

// The parity files of a numbered set: NAME.!P1, NAME.!P2, ... that exist,
// tried until this many numbers in a row are not there.
inline constexpr std::uint32_t kParityFileGap = 16;
std::vector<ShortText> ParityFilesOf(const ShortText& stem);

// The files of parity of another text that a job has named, each once.
class ParityNotes {
 public:
  void Name(JobReport& report, const std::vector<ShortText>& files);

 private:
  std::vector<ShortText> named_;
};

// Puts a rebuilt part (its lines with CR LF) into the gathering, as if it
// came in a file of its own.
void PutRebuilt(Gathering& g, std::uint32_t number, std::string_view body);

// The full way: reads the files `g` read, and `parity_files`; on kRebuilt
// `fresh` (a gathering of the same set, not started) has read every file
// with the rebuilt parts in place. `g` is finished already.
ParityRepair RepairWithParity(Gathering& g, const std::vector<ShortText>& parity_files, Gathering& fresh,
                              ParityNotes& notes);

}  // namespace dovetrax

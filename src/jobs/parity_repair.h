// A recover's use of parity, after its part files are read: when parts are
// missing, or the rebuilt text fails its checksum, the parity parts of the
// set (inside the files read, and NAME.!P1, NAME.!P2, ... for a numbered
// set) tell which parts are lost or damaged; when enough parity came, the
// lost parts are rebuilt and the set gathered afresh into NAME.VEK with
// them in their places.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "jobs/part_gathering.h"
#include "parity/parity_set.h"
#include "text/short_text.h"

namespace dovetrax {

struct ParityRepair {
  enum class Outcome : std::uint8_t {
    kNoParity,  // no parity part of the set came: nothing changes
    kRebuilt,   // `fresh` holds the whole set, the lost parts rebuilt
    kTooFew,    // parity came, but too little: `plan` says what is needed
    kFailed,    // a rebuilt part failed its check, or a file could not be read
  };
  Outcome outcome = Outcome::kNoParity;
  RebuildPlan plan;
};

// The parity files of a numbered set: NAME.!P1, NAME.!P2, ... that exist.
std::vector<ShortText> ParityFilesOf(const ShortText& stem);

// The quick way for parts that are only missing, before `g` is finished:
// the parity comes from `parity_files` alone and the parts that came are
// taken as they are; the bodies the rebuild needs are read once, and the
// rebuilt parts go into `g`'s own NAME.VEK in their places. kNoParity
// when this cannot tell (no parity files, or a part read for the rebuild
// differs from its manifest): the caller then takes the full way.
ParityRepair RepairMissing(Gathering& g, const std::vector<ShortText>& parity_files);

// The full way: reads the files `g` read, and `parity_files`, for the
// set's parity and bodies; on kRebuilt `fresh` (a gathering of the same set, not started)
// has read every file with the rebuilt parts in place.
ParityRepair RepairWithParity(Gathering& g, const std::vector<ShortText>& parity_files, Gathering& fresh);

}  // namespace dovetrax

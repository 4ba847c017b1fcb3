// The parts of one set put in their order in NAME.VEK, whatever order they
// come in. A set is the name, the total and the checksum of its first
// trailer; every part is placed by its own trailer's number.
//
// The body lines of the part in hand go straight to the end of NAME.VEK as
// they are read, since parts mostly come in order: when its trailer says it
// is the next part, it simply stays. A part that comes early is moved to a
// scratch file (on disk, not in memory) and put in its place once the parts
// before it are there; an identical copy of a part already held is dropped.
// Of two copies that differ, the one whose lines pass vek's line checks is
// used when the other's fail (whichever came first), otherwise the first;
// the one left out is kept aside in the scratch file and named. A part of
// another set is dropped and the set noted. Every file operation on
// NAME.VEK and the scratch file happens in this class.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "parts/trailer_fields.h"
#include "platform/files/text_file.h"
#include "text/short_text.h"

namespace dovetrax {

// What tells one set from another.
struct SetKey {
  ShortText checksum_token;
  std::uint32_t total_parts = 0;
  ShortText name;

  static SetKey Of(const TrailerFields& fields) {
    return {fields.checksum_token, fields.total_parts, fields.restored_name};
  }
  bool operator==(const SetKey&) const = default;
};

class PartAssembly {
 public:
  // What became of a part at its trailer.
  enum class Outcome : std::uint8_t {
    kPlaced,     // in its place in NAME.VEK (and any waiting after it)
    kEarly,      // set aside until the parts before it are there
    kDuplicate,  // the same as a copy already held: dropped
    kDiffering,  // a second copy unlike the first: kept aside, named
    kSoundCopy,  // a sound copy of a part held damaged: it takes that one's place
    kOtherSet,   // of another set, or numbered outside this one: dropped
  };

  // Where a part stands in NAME.VEK, once placed.
  struct PlacedPart {
    std::uint32_t number = 0;
    std::uint64_t first_line = 0;  // line of NAME.VEK, from 1
    std::uint32_t lines = 0;
    std::uint32_t file = 0;  // index of the file it came from
  };
  // A copy of a part that was left out for another that differs from it,
  // and the file it came in; `damaged` when its lines fail their checks
  // and the copy used passes them.
  struct SecondCopy {
    std::uint32_t number = 0;
    std::uint32_t file = 0;
    bool damaged = false;
  };

  // `wanted`: the set to gather; without it, the set of the first trailer.
  explicit PartAssembly(std::optional<SetKey> wanted = std::nullopt) : key_(std::move(wanted)) {
    if (key_) records_.resize(key_->total_parts);
  }

  // Starts NAME.VEK afresh; false when it cannot be made.
  bool Start(const ShortText& text_file);
  bool started() const { return text_.is_open(); }
  // Where the part in hand writes its body lines.
  TextWriter& text() { return text_; }

  // A header was read, in file number `file`.
  void BeginPart(std::uint32_t file);
  // `count` more body lines of the part in hand were written to text().
  void AddLines(std::uint64_t count) { lines_in_part_ += count; }
  // Its trailer was read: the part is placed by the trailer's fields.
  Outcome EndPart(const TrailerFields& fields);
  // The lines since the header were no part: they go.
  void DropPart();
  // The line of NAME.VEK (from 1) that the first body line of the part in
  // hand takes if the part is the next one.
  std::uint64_t NextLine() const { return lines_kept_ + 1; }

  // The set, from the first trailer of it; none before.
  const std::optional<SetKey>& key() const { return key_; }
  bool complete() const;
  // The lowest part number not held (a set whose total is not known, 0,
  // is never complete).
  std::uint32_t FirstMissing() const;
  std::vector<std::uint32_t> Missing() const;
  // The placed parts in their order.
  std::vector<PlacedPart> Placed() const;
  const std::vector<SecondCopy>& second_copies() const { return second_copies_; }
  // The sets met besides this one, each with the files it was met in.
  struct OtherSet {
    SetKey key;
    std::vector<std::uint32_t> files;
  };
  const std::vector<OtherSet>& other_sets() const { return other_sets_; }

  // Writes out and closes NAME.VEK (waiting parts stay behind in the
  // scratch file, which goes); false when any write to either failed.
  bool Finish();

 private:
  enum class State : std::uint8_t { kMissing, kPlaced, kWaiting };
  struct Record {
    State state = State::kMissing;
    std::uint32_t file = 0;
    std::uint32_t lines = 0;
    std::uint64_t offset = 0;  // in NAME.VEK when placed, in the scratch file when waiting
    std::uint64_t bytes = 0;
    std::uint64_t first_line = 0;
  };

  bool Belongs(const TrailerFields& fields) const;
  void NoteOtherSet(const TrailerFields& fields);
  Outcome TakeCopy(Record& held);
  void TakeInPlaceOf(Record& held);
  void PlaceInHand(Record& record);
  void SetAside(Record& record);
  void PlaceWaiting();
  bool DropInHand();
  Record* RecordFor(std::uint32_t number);
  bool OpenScratch();

  std::optional<SetKey> key_;
  TextWriter text_;
  TextWriter scratch_;
  std::vector<Record> records_;
  std::uint32_t next_ = 1;       // the part that goes next into NAME.VEK
  std::uint64_t lines_kept_ = 0;  // lines of NAME.VEK
  std::uint32_t file_in_hand_ = 0;
  std::uint64_t part_offset_ = 0;  // where the part in hand began in NAME.VEK
  std::uint64_t lines_in_part_ = 0;
  std::vector<SecondCopy> second_copies_;
  std::vector<OtherSet> other_sets_;
  bool failed_ = false;
};

}  // namespace dovetrax

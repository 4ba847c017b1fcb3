// The parts of one set put in their order in NAME.VEK, whatever order they
// come in. A set is the name, the total and the checksum of its first
// trailer; every part is placed by its own trailer's number.
//
// The body lines of the part in hand are held (held_body.h) until its
// trailer says which part it is. Then it goes straight to its place in
// NAME.VEK wherever that place is known (body_layout.h): the next part in
// order always, any other part of a set the split wrote once part 1 or the
// last part has come. Only a part whose place is not known yet waits in a
// scratch file (on disk, not in memory) and is put in its place as soon as
// it is known. A part that does not fit the layout ends it: from then on
// only the next part in order goes into NAME.VEK, the parts past it wait in
// the scratch file, as they do for a set of any other shape. Either way
// NAME.VEK ends up holding the parts from 1 up to the first one missing.
//
// An identical copy of a part already held is dropped. Of two copies that
// differ, the one whose lines pass vek's line checks is used when the
// other's fail (whichever came first), otherwise the first; the one left
// out is kept aside in the scratch file and named. A part of another set is
// dropped and the set noted. Every file operation on NAME.VEK and the
// scratch file happens in this class.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "parts/held_body.h"
#include "parts/body_layout.h"
#include "parts/trailer_fields.h"
#include "platform/files/region_file.h"
#include "platform/files/text_file.h"
#include "text/short_text.h"
#include "vek/text_totals.h"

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
    kPlaced,     // in its place in NAME.VEK (and any waiting for that place)
    kEarly,      // set aside until its place is known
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
  explicit PartAssembly(std::optional<SetKey> wanted = std::nullopt);

  // Starts NAME.VEK afresh; false when it cannot be made.
  bool Start(const ShortText& text_file);
  bool started() const { return text_.is_open(); }
  // Where the part in hand writes its body lines.
  LineSink& text() { return held_; }

  // A header was read, in file number `file`; `text_size`: the size of
  // NAME.VEK that it gives, when it gives one.
  void BeginPart(std::uint32_t file, std::optional<std::uint64_t> text_size = std::nullopt);
  // The body of the part in hand is `size` bytes of `from` at `offset`;
  // false when they cannot be read.
  bool TakeBody(RegionFile& from, std::uint64_t offset, std::uint64_t size) { return held_.Take(from, offset, size); }
  // The body of the part in hand is what `from` holds.
  bool TakeHeld(HeldBody& from) { return held_.TakeFrom(from); }
  // `count` more body lines of the part in hand were written to text().
  void AddLines(std::uint64_t count) { lines_in_part_ += count; }
  // Its trailer was read: the part is placed by the trailer's fields.
  Outcome EndPart(const TrailerFields& fields);
  // The lines since the header were no part: they go.
  void DropPart();
  // The line of NAME.VEK (from 1) that the first body line of the part in
  // hand takes if the part is the next one.
  std::uint64_t NextLine() const { return placed_lines_ + 1; }

  // The set, from the first trailer of it; none before.
  const std::optional<SetKey>& key() const { return key_; }
  bool complete() const;
  // The lowest part number not held (a set whose total is not known, 0,
  // is never complete).
  std::uint32_t FirstMissing() const;
  std::vector<std::uint32_t> Missing() const;
  // The parts from 1 up to the first one missing, in their order.
  std::vector<PlacedPart> Placed() const;
  // The size, CR count and checksum of NAME.VEK as the parts placed make
  // it, once the set is complete: each body's bytes were summed as it came,
  // so the text need not be read for them. Nothing when a body too long to
  // be held was among them.
  std::optional<vek::TextTotals> Totals() const;
  const std::vector<SecondCopy>& second_copies() const { return second_copies_; }
  // The sets met besides this one, each with the files it was met in.
  struct OtherSet {
    SetKey key;
    std::vector<std::uint32_t> files;
  };
  const std::vector<OtherSet>& other_sets() const { return other_sets_; }

  // Closes NAME.VEK holding the parts from 1 up to the first one missing,
  // and the lines of a part whose trailer never came after them; the
  // scratch file goes. False when any write to either failed.
  bool Finish();

 private:
  enum class State : std::uint8_t { kMissing, kPlaced, kWaiting };
  struct Record {
    State state = State::kMissing;
    std::uint16_t sum = 0;  // of the body's bytes, modulo 65536
    std::uint32_t file = 0;
    std::uint32_t lines = 0;
    std::uint64_t offset = 0;  // in NAME.VEK when placed, in the scratch file when waiting
    std::uint64_t bytes = 0;
  };

  void KeyFrom(const SetKey& key);
  bool Belongs(const TrailerFields& fields) const;
  void NoteOtherSet(const TrailerFields& fields);
  Outcome TakeCopy(Record& held);
  Outcome Take(std::uint32_t number, Record& record);
  void PutHeld(Record& record, std::uint64_t offset);
  void SetAside(std::uint32_t number, Record& record);
  void MoveWaiting(Record& record, std::uint64_t offset);
  void PlaceNowKnown();
  void LeaveLayout();
  void Advance();
  void TakeInPlaceOf(std::uint32_t number, Record& held);
  std::uint64_t FirstLineOf(std::uint32_t number) const;
  std::uint16_t SumOfHeld();
  Record* RecordFor(std::uint32_t number);
  bool OpenScratch();

  std::optional<SetKey> key_;
  RegionFile text_;
  RegionFile scratch_;
  HeldBody held_{scratch_};
  BodyLayout layout_{0};
  std::vector<Record> records_;
  std::vector<std::uint32_t> waiting_;  // parts set aside while the layout holds
  std::uint32_t next_ = 1;              // the first part not yet in NAME.VEK from 1 on
  std::uint64_t placed_end_ = 0;        // where part next_ goes in NAME.VEK
  std::uint64_t placed_lines_ = 0;      // the lines of the parts before it
  bool in_part_ = false;                // a header came, its trailer not yet
  std::uint32_t file_in_hand_ = 0;
  std::optional<std::uint64_t> text_size_in_hand_;
  std::uint64_t lines_in_part_ = 0;
  std::vector<SecondCopy> second_copies_;
  std::vector<OtherSet> other_sets_;
  bool failed_ = false;
  bool sums_known_ = true;  // every body was summed
};

}  // namespace dovetrax

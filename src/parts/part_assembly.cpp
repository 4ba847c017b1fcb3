// Placing parts by their numbers; see part_assembly.h.
#include "parts/part_assembly.h"

#include <algorithm>

#include "parts/part_name.h"
#include "parts/region_lines.h"

namespace dovetrax {

PartAssembly::PartAssembly(std::optional<SetKey> wanted) {
  if (wanted) KeyFrom(*wanted);
}

void PartAssembly::KeyFrom(const SetKey& key) {
  key_ = key;
  records_.resize(std::min(key.total_parts, kMostParts));
  layout_ = BodyLayout(key.total_parts);
}

bool PartAssembly::Start(const ShortText& text_file) { return text_.Create(text_file); }

void PartAssembly::BeginPart(std::uint32_t file, std::optional<std::uint64_t> text_size) {
  held_.Clear();
  in_part_ = true;
  file_in_hand_ = file;
  text_size_in_hand_ = text_size;
  lines_in_part_ = 0;
}

bool PartAssembly::Belongs(const TrailerFields& fields) const {
  if (SetKey::Of(fields) != *key_) return false;
  const std::uint32_t number = fields.part_number;
  return number >= 1 && (key_->total_parts == 0 || number <= key_->total_parts);
}

PartAssembly::Outcome PartAssembly::EndPart(const TrailerFields& fields) {
  in_part_ = false;
  if (!key_) KeyFrom(SetKey::Of(fields));
  if (!Belongs(fields)) {
    NoteOtherSet(fields);
    held_.Clear();
    return Outcome::kOtherSet;
  }
  Record& record = *RecordFor(fields.part_number);
  if (!held_.Finish()) failed_ = true;
  if (record.state != State::kMissing) return TakeCopy(record);
  record.file = file_in_hand_;
  record.lines = static_cast<std::uint32_t>(lines_in_part_);
  record.bytes = held_.size();
  record.sum = SumOfHeld();
  const Outcome outcome = Take(fields.part_number, record);
  // A spilled body set aside stays where it lies in the scratch file.
  held_.Release();
  return outcome;
}

void PartAssembly::DropPart() {
  held_.Clear();
  in_part_ = false;
  lines_in_part_ = 0;
}

// A set whose total is not known grows with the numbers it meets.
PartAssembly::Record* PartAssembly::RecordFor(std::uint32_t number) {
  if (number > records_.size()) records_.resize(std::min(number, kMostParts));
  return &records_[number - 1];
}

void PartAssembly::NoteOtherSet(const TrailerFields& fields) {
  const SetKey key = SetKey::Of(fields);
  if (key == *key_) return;  // numbered outside its own set: nothing to recover
  auto set = std::find_if(other_sets_.begin(), other_sets_.end(), [&](const OtherSet& s) { return s.key == key; });
  if (set == other_sets_.end()) set = other_sets_.insert(other_sets_.end(), OtherSet{key, {}});
  if (set->files.empty() || set->files.back() != file_in_hand_) set->files.push_back(file_in_hand_);
}

// A second copy of a part already held, compared byte for byte with it;
// where they differ, their lines' checks tell which to use.
PartAssembly::Outcome PartAssembly::TakeCopy(Record& held) {
  const std::uint64_t bytes = held_.size();
  RegionFile& holder = held.state == State::kPlaced ? text_ : scratch_;
  bool same = held.bytes == bytes && held.lines == lines_in_part_;
  if (same && bytes > 0) {
    same = held_.spilled() ? scratch_.SameAs(held_.spill_offset(), holder, held.offset, bytes)
                           : holder.Holds(held.offset, held_.bytes());
  }
  if (same) {
    held_.Clear();
    return Outcome::kDuplicate;
  }
  const auto number = static_cast<std::uint32_t>(&held - records_.data()) + 1;
  // A part in its place among the parts in order has its lines at known
  // numbers; any other is checked from where its own first line puts it.
  const std::optional<std::uint64_t> first_line =
      held.state == State::kPlaced && number < next_ ? std::optional<std::uint64_t>(FirstLineOf(number)) : std::nullopt;
  const bool held_sound = RegionLinesCheck(holder, held.offset, held.bytes, first_line);
  const bool new_sound = held_.spilled() ? RegionLinesCheck(scratch_, held_.spill_offset(), bytes, first_line)
                                         : LinesCheck(held_.bytes(), first_line);
  if (new_sound && !held_sound) {
    second_copies_.push_back(SecondCopy{number, held.file, true});
    TakeInPlaceOf(number, held);
    return Outcome::kSoundCopy;
  }
  second_copies_.push_back(SecondCopy{number, file_in_hand_, held_sound && !new_sound});
  std::uint64_t at = 0;
  if (!held_.spilled() && OpenScratch() && !scratch_.Append(held_.bytes(), at)) failed_ = true;
  held_.Release();
  return Outcome::kDiffering;
}

// A body held in memory is summed where it lies; one spilled to the
// scratch file is not, and the set's totals are then not known.
std::uint16_t PartAssembly::SumOfHeld() {
  if (held_.spilled()) {
    sums_known_ = false;
    return 0;
  }
  return static_cast<std::uint16_t>(vek::ByteSum(held_.bytes()));
}

std::optional<vek::TextTotals> PartAssembly::Totals() const {
  if (!complete() || !sums_known_) return std::nullopt;
  vek::TextTotals totals;
  totals.size = placed_end_;
  totals.carriage_returns = placed_lines_;
  for (std::uint32_t number = 1; number < next_; ++number) totals.sum += records_[number - 1].sum;
  return totals;
}

std::uint64_t PartAssembly::FirstLineOf(std::uint32_t number) const {
  std::uint64_t line = 1;
  for (std::uint32_t before = 1; before < number; ++before) line += records_[before - 1].lines;
  return line;
}

// The part in hand replaces the copy held, by way of the scratch file: one
// set aside simply points to it instead, one in NAME.VEK is written over;
// where their lengths differ, the parts after it in order move by the
// difference, and those placed further on wait again.
void PartAssembly::TakeInPlaceOf(std::uint32_t number, Record& held) {
  const std::uint64_t bytes = held_.size();
  const std::uint16_t new_sum = SumOfHeld();
  const auto lines = static_cast<std::uint32_t>(lines_in_part_);
  std::uint64_t at = held_.spill_offset();
  if (!held_.spilled() && (!OpenScratch() || !scratch_.Append(held_.bytes(), at))) {
    failed_ = true;
    held_.Clear();
    return;
  }
  held_.Release();
  if (held.state == State::kPlaced && bytes != held.bytes && layout_.usable()) LeaveLayout();
  if (held.state == State::kWaiting) {
    held.offset = at;
  } else if (bytes == held.bytes) {
    if (!scratch_.CopyTo(at, bytes, text_, held.offset)) failed_ = true;
  } else {
    const std::uint64_t old_end = held.offset + held.bytes;
    const std::uint64_t after = placed_end_ - old_end;
    const std::uint64_t after_at = scratch_.size();
    if (!text_.CopyTo(old_end, after, scratch_, after_at) || !text_.Truncate(held.offset) ||
        !scratch_.CopyTo(at, bytes, text_, held.offset) || !scratch_.CopyTo(after_at, after, text_, held.offset + bytes)) {
      failed_ = true;
    }
    for (std::uint32_t later = number + 1; later < next_; ++later) records_[later - 1].offset += bytes - held.bytes;
    placed_end_ += bytes - held.bytes;
  }
  if (held.state == State::kPlaced && number < next_) placed_lines_ = placed_lines_ + lines - held.lines;
  held.bytes = bytes;
  held.sum = new_sum;
  held.lines = lines;
  held.file = file_in_hand_;
}

// The first copy of part `number`: into its place where that is known.
PartAssembly::Outcome PartAssembly::Take(std::uint32_t number, Record& record) {
  if (layout_.usable()) {
    const int known = layout_.known();
    if (!layout_.Fits(number, record.bytes, text_size_in_hand_)) {
      LeaveLayout();
    } else if (layout_.known() != known) {
      PlaceNowKnown();
    }
  }
  std::optional<std::uint64_t> at;
  if (layout_.usable()) {
    at = layout_.OffsetOf(number);
  } else if (number == next_) {
    at = placed_end_;
  }
  if (!at) {
    SetAside(number, record);
    return Outcome::kEarly;
  }
  PutHeld(record, *at);
  Advance();
  return Outcome::kPlaced;
}

void PartAssembly::PutHeld(Record& record, std::uint64_t offset) {
  const bool written = held_.spilled() ? scratch_.CopyTo(held_.spill_offset(), record.bytes, text_, offset)
                                       : text_.WriteAt(offset, held_.bytes());
  if (!written) failed_ = true;
  record.state = State::kPlaced;
  record.offset = offset;
}

void PartAssembly::SetAside(std::uint32_t number, Record& record) {
  if (held_.spilled()) {
    record.offset = held_.spill_offset();
  } else if (!OpenScratch()) {
    return;
  } else if (!scratch_.Append(held_.bytes(), record.offset)) {
    failed_ = true;
  }
  record.state = State::kWaiting;
  if (layout_.usable()) waiting_.push_back(number);
}

void PartAssembly::MoveWaiting(Record& record, std::uint64_t offset) {
  if (!scratch_.CopyTo(record.offset, record.bytes, text_, offset)) failed_ = true;
  record.state = State::kPlaced;
  record.offset = offset;
}

// The layout has just learnt enough to place parts that waited.
void PartAssembly::PlaceNowKnown() {
  std::vector<std::uint32_t> still;
  for (const std::uint32_t number : waiting_) {
    Record& record = records_[number - 1];
    if (record.state != State::kWaiting) continue;
    if (const std::optional<std::uint64_t> at = layout_.OffsetOf(number)) {
      MoveWaiting(record, *at);
    } else {
      still.push_back(number);
    }
  }
  waiting_.swap(still);
  Advance();
}

// A part that does not fit: the parts placed past the first one missing
// go back to the scratch file, and NAME.VEK holds only the parts in order.
void PartAssembly::LeaveLayout() {
  layout_.Abandon();
  waiting_.clear();
  for (std::uint32_t number = next_; number <= records_.size(); ++number) {
    Record& record = records_[number - 1];
    if (record.state != State::kPlaced) continue;
    if (!OpenScratch()) return;
    const std::uint64_t at = scratch_.size();
    if (!text_.CopyTo(record.offset, record.bytes, scratch_, at)) failed_ = true;
    record.state = State::kWaiting;
    record.offset = at;
  }
  if (!text_.Truncate(placed_end_)) failed_ = true;
}

// Past the parts now in order; without a layout, the parts that waited for
// them follow them.
void PartAssembly::Advance() {
  while (next_ <= records_.size()) {
    Record& record = records_[next_ - 1];
    if (record.state == State::kWaiting && !layout_.usable()) MoveWaiting(record, placed_end_);
    if (record.state != State::kPlaced) break;
    placed_end_ += record.bytes;
    placed_lines_ += record.lines;
    ++next_;
  }
}

bool PartAssembly::OpenScratch() {
  if (scratch_.is_open()) return true;
  if (scratch_.CreateScratch()) return true;
  failed_ = true;
  return false;
}

bool PartAssembly::complete() const {
  return key_ && key_->total_parts > 0 && next_ > key_->total_parts;
}

std::uint32_t PartAssembly::FirstMissing() const { return next_; }

std::vector<std::uint32_t> PartAssembly::Missing() const {
  std::vector<std::uint32_t> missing;
  const std::uint32_t total = key_ ? key_->total_parts : 0;
  for (std::uint32_t number = next_; number <= total; ++number) {
    if (number > records_.size() || records_[number - 1].state == State::kMissing) missing.push_back(number);
  }
  return missing;
}

std::vector<PartAssembly::PlacedPart> PartAssembly::Placed() const {
  std::vector<PlacedPart> placed;
  std::uint64_t line = 1;
  for (std::uint32_t number = 1; number < next_; ++number) {
    const Record& record = records_[number - 1];
    placed.push_back(PlacedPart{number, line, record.lines, record.file});
    line += record.lines;
  }
  return placed;
}

bool PartAssembly::Finish() {
  if (text_.is_open()) {
    if (text_.size() != placed_end_ && !text_.Truncate(placed_end_)) failed_ = true;
    // The lines of a part whose trailer never came stay after the parts.
    if (in_part_) {
      if (!held_.Finish()) failed_ = true;
      Record unfinished;
      unfinished.bytes = held_.size();
      PutHeld(unfinished, placed_end_);
    }
  }
  held_.Release();
  const bool text_closed = text_.Close();
  const bool scratch_closed = !scratch_.is_open() || scratch_.Close();
  return text_closed && scratch_closed && !failed_ && !held_.failed();
}

}  // namespace dovetrax

// Placing parts by their numbers; see part_assembly.h.
#include "parts/part_assembly.h"

#include <algorithm>

#include "parts/part_name.h"
#include "parts/region_lines.h"

namespace dovetrax {


bool PartAssembly::Start(const ShortText& text_file) { return text_.Create(text_file); }

void PartAssembly::BeginPart(std::uint32_t file) {
  file_in_hand_ = file;
  part_offset_ = text_.Offset();
  lines_in_part_ = 0;
}

bool PartAssembly::Belongs(const TrailerFields& fields) const {
  if (SetKey::Of(fields) != *key_) return false;
  const std::uint32_t number = fields.part_number;
  return number >= 1 && (key_->total_parts == 0 || number <= key_->total_parts);
}

PartAssembly::Outcome PartAssembly::EndPart(const TrailerFields& fields) {
  if (!key_) {
    key_ = SetKey::Of(fields);
    records_.resize(key_->total_parts);
  }
  if (!Belongs(fields)) {
    NoteOtherSet(fields);
    DropInHand();
    return Outcome::kOtherSet;
  }
  Record& record = *RecordFor(fields.part_number);
  if (record.state != State::kMissing) return TakeCopy(record);
  record.file = file_in_hand_;
  record.lines = static_cast<std::uint32_t>(lines_in_part_);
  record.bytes = text_.Offset() - part_offset_;
  if (fields.part_number != next_) {
    SetAside(record);
    return Outcome::kEarly;
  }
  PlaceInHand(record);
  PlaceWaiting();
  return Outcome::kPlaced;
}

void PartAssembly::DropPart() {
  DropInHand();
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
  const std::uint64_t bytes = text_.Offset() - part_offset_;
  TextWriter& holder = held.state == State::kPlaced ? text_ : scratch_;
  const bool same = held.bytes == bytes && held.lines == lines_in_part_ &&
                    (bytes == 0 || text_.SameRegion(part_offset_, holder, held.offset, bytes));
  if (same) {
    DropInHand();
    return Outcome::kDuplicate;
  }
  const auto number = static_cast<std::uint32_t>(&held - records_.data()) + 1;
  // A placed part's lines stand at known numbers; one set aside is checked
  // from where its own first line puts it.
  const std::optional<std::uint64_t> first_line =
      held.state == State::kPlaced ? std::optional<std::uint64_t>(held.first_line) : std::nullopt;
  const bool held_sound = RegionLinesCheck(holder, held.offset, held.bytes, first_line);
  const bool new_sound = RegionLinesCheck(text_, part_offset_, bytes, first_line);
  if (new_sound && !held_sound) {
    second_copies_.push_back(SecondCopy{number, held.file, true});
    TakeInPlaceOf(held);
    return Outcome::kSoundCopy;
  }
  second_copies_.push_back(SecondCopy{number, file_in_hand_, held_sound && !new_sound});
  if (OpenScratch() && !text_.CopyRegion(part_offset_, bytes, scratch_)) failed_ = true;
  DropInHand();
  return Outcome::kDiffering;
}

// The part in hand replaces the copy held: one set aside simply points to
// it instead; in NAME.VEK the parts placed after the held copy move by the
// difference in length, by way of the scratch file.
void PartAssembly::TakeInPlaceOf(Record& held) {
  const std::uint64_t bytes = text_.Offset() - part_offset_;
  if (!OpenScratch()) {
    DropInHand();
    return;
  }
  const std::uint64_t at = scratch_.Offset();
  if (!text_.CopyRegion(part_offset_, bytes, scratch_)) failed_ = true;
  const std::uint32_t lines = static_cast<std::uint32_t>(lines_in_part_);
  if (held.state == State::kWaiting) {
    DropInHand();
  } else {
    const std::uint64_t old_end = held.offset + held.bytes;
    const std::uint64_t after = part_offset_ - old_end;
    const std::uint64_t after_at = scratch_.Offset();
    if (!text_.CopyRegion(old_end, after, scratch_) || !text_.CutBack(held.offset) ||
        !scratch_.CopyRegion(at, bytes, text_) || !scratch_.CopyRegion(after_at, after, text_)) {
      failed_ = true;
    }
    for (Record& record : records_) {
      if (record.state != State::kPlaced || record.offset <= held.offset) continue;
      record.offset = record.offset + bytes - held.bytes;
      record.first_line = record.first_line + lines - held.lines;
    }
    lines_kept_ = lines_kept_ + lines - held.lines;
  }
  held.offset = held.state == State::kWaiting ? at : held.offset;
  held.bytes = bytes;
  held.lines = lines;
  held.file = file_in_hand_;
}

void PartAssembly::PlaceInHand(Record& record) {
  record.state = State::kPlaced;
  record.offset = part_offset_;
  record.first_line = lines_kept_ + 1;
  lines_kept_ += record.lines;
  ++next_;
}

void PartAssembly::SetAside(Record& record) {
  if (!OpenScratch()) {
    DropInHand();
    return;
  }
  record.state = State::kWaiting;
  record.offset = scratch_.Offset();
  if (!text_.CopyRegion(part_offset_, record.bytes, scratch_)) failed_ = true;
  DropInHand();
}

// The parts that waited for the one just placed follow it.
void PartAssembly::PlaceWaiting() {
  while (next_ <= records_.size() && records_[next_ - 1].state == State::kWaiting) {
    Record& record = records_[next_ - 1];
    part_offset_ = text_.Offset();
    if (!scratch_.CopyRegion(record.offset, record.bytes, text_)) failed_ = true;
    PlaceInHand(record);
  }
}

bool PartAssembly::DropInHand() {
  if (text_.CutBack(part_offset_)) return true;
  failed_ = true;
  return false;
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
  for (std::uint32_t number = 1; number < next_; ++number) {
    const Record& record = records_[number - 1];
    placed.push_back(PlacedPart{number, record.first_line, record.lines, record.file});
  }
  return placed;
}

bool PartAssembly::Finish() {
  const bool text_closed = text_.Close();
  const bool scratch_closed = !scratch_.is_open() || scratch_.Close();
  return text_closed && scratch_closed && !failed_;
}

}  // namespace dovetrax

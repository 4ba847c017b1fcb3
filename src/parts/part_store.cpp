// Every part of a run of files in one scratch file; see part_store.h.
#include "parts/part_store.h"

namespace dovetrax {

bool PartStore::Start() { return scratch_.CreateScratch(); }

void PartStore::BeginPart(std::uint32_t file, std::optional<std::uint64_t> text_size) {
  held_.Clear();
  file_in_hand_ = file;
  text_size_in_hand_ = text_size;
  lines_in_part_ = 0;
}

void PartStore::EndPart(const TrailerFields& fields) {
  Part part;
  part.set = SetOf(fields);
  part.number = fields.part_number;
  part.file = file_in_hand_;
  part.bytes = held_.size();
  part.lines = lines_in_part_;
  part.text_size = text_size_in_hand_;
  // A spilled body lies whole at the end of the scratch file already.
  held_.Finish();
  if (held_.spilled()) {
    part.offset = held_.spill_offset();
  } else {
    scratch_.Append(held_.bytes(), part.offset);
  }
  held_.Release();
  parts_.push_back(part);
  set_lines_[part.set] += part.lines;
  last_set_ = part.set;
  lines_in_part_ = 0;
}

bool PartStore::HandOver(const TrailerFields& fields, PartAssembly& to) {
  const std::uint32_t set = SetOf(fields);
  set_lines_[set] += lines_in_part_;
  last_set_ = set;
  to.BeginPart(file_in_hand_, text_size_in_hand_);
  const bool handed = to.TakeHeld(held_);
  to.AddLines(lines_in_part_);
  to.EndPart(fields);
  lines_in_part_ = 0;
  return handed;
}

void PartStore::DropPart() {
  held_.Clear();
  lines_in_part_ = 0;
}

std::optional<std::uint64_t> PartStore::NextLineGuess() const {
  if (!last_set_) return std::uint64_t{1};
  return set_lines_[*last_set_] + 1;
}

ShortText PartStore::LastSetName() const { return last_set_ ? sets_[*last_set_].name : ShortText(); }

// The set's index; a set met for the first time is added. The key text
// holds the three fields with separators that no field can hold at that
// place: the token and the total have no blank, the name ends the key.
std::uint32_t PartStore::SetOf(const TrailerFields& fields) {
  std::string key(fields.checksum_token.view());
  key += ' ';
  key += std::to_string(fields.total_parts);
  key += ' ';
  key += fields.restored_name.view();
  const auto [entry, added] = set_index_.try_emplace(std::move(key), static_cast<std::uint32_t>(sets_.size()));
  if (added) {
    sets_.push_back(SetKey::Of(fields));
    set_lines_.push_back(0);
  }
  return entry->second;
}

bool PartStore::GivePart(const Part& part, PartAssembly& to) {
  to.BeginPart(part.file, part.text_size);
  if (!to.TakeBody(scratch_, part.offset, part.bytes)) return false;
  to.AddLines(part.lines);
  to.EndPart(FieldsOf(part));
  return true;
}

TrailerFields PartStore::FieldsOf(const Part& part) const {
  const SetKey& key = sets_[part.set];
  TrailerFields fields;
  fields.checksum_token = key.checksum_token;
  fields.part_number = part.number;
  fields.total_parts = key.total_parts;
  fields.restored_name = key.name;
  return fields;
}

}  // namespace dovetrax

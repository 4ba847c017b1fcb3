// Every part met in a run of files, of every set, kept in one scratch file
// (on disk, not in memory) in the order met, with its set and its number:
// a recover of many sets reads each file once into the store and then
// gathers each set from it (part_assembly.h), so that its time grows with
// the input and not with the number of sets. The body lines of the part in
// hand go straight to the end of the scratch file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "parts/part_assembly.h"
#include "parts/trailer_fields.h"
#include "platform/files/text_file.h"

namespace dovetrax {

class PartStore {
 public:
  struct Part {
    std::uint32_t set = 0;     // index in sets()
    std::uint32_t number = 0;  // as its trailer gives it
    std::uint32_t file = 0;    // index of the file it came from
    std::uint64_t offset = 0;  // in the scratch file
    std::uint64_t bytes = 0;
    std::uint64_t lines = 0;
  };

  // Makes the scratch file; false when it cannot be made.
  bool Start();
  bool started() const { return text_.is_open(); }
  // Where the part in hand writes its body lines.
  TextWriter& text() { return text_; }

  // The same calls as PartAssembly's, so that one reading serves both.
  void BeginPart(std::uint32_t file);
  void AddLines(std::uint64_t count) { lines_in_part_ += count; }
  void EndPart(const TrailerFields& fields);
  // The lines since the header were no part: they go.
  void DropPart();

  // For the reader's mending of lines (part_file_reader.h): where the part
  // begun would start in its set's text if it is the next part of the set
  // met last, and that set's name.
  std::optional<std::uint64_t> NextLineGuess() const;
  ShortText LastSetName() const;

  // The sets in the order they were first met, and every part in the order
  // read.
  const std::vector<SetKey>& sets() const { return sets_; }
  const std::vector<Part>& parts() const { return parts_; }

  // Puts the part's body lines at the end of `to`; false on an error.
  bool CopyPart(const Part& part, TextWriter& to);
  // The fields the part's trailer carried.
  TrailerFields FieldsOf(const Part& part) const;

  // False when any write to the scratch file failed.
  bool good() const { return !text_.failed(); }

 private:
  std::uint32_t SetOf(const TrailerFields& fields);

  TextWriter text_;
  std::vector<SetKey> sets_;
  std::unordered_map<std::string, std::uint32_t> set_index_;
  std::vector<Part> parts_;
  std::vector<std::uint64_t> set_lines_;  // body lines stored of each set
  std::uint32_t file_in_hand_ = 0;
  std::uint64_t part_offset_ = 0;
  std::uint64_t lines_in_part_ = 0;
};

}  // namespace dovetrax

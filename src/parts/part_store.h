// Every part met in a run of files, of every set, kept in one scratch file
// (on disk, not in memory) in the order met, with its set and its number:
// a recover of many sets reads each file once into the store and then
// gathers each set from it (part_assembly.h), so that its time grows with
// the input and not with the number of sets. The body lines of the part in
// hand are held (held_body.h) and go to the end of the scratch file at its
// trailer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "parts/held_body.h"
#include "parts/part_assembly.h"
#include "parts/trailer_fields.h"
#include "platform/files/region_file.h"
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
    std::optional<std::uint64_t> text_size;  // as its header gives it
  };

  // Makes the scratch file; false when it cannot be made.
  bool Start();
  bool started() const { return scratch_.is_open(); }
  // Where the part in hand writes its body lines.
  LineSink& text() { return held_; }

  // The same calls as PartAssembly's, so that one reading serves both.
  void BeginPart(std::uint32_t file, std::optional<std::uint64_t> text_size = std::nullopt);
  void AddLines(std::uint64_t count) { lines_in_part_ += count; }
  void EndPart(const TrailerFields& fields);
  // The lines since the header were no part: they go.
  void DropPart();
  // Gives the part in hand to `to`, the assembly of its set, as if it were
  // read there, and keeps no copy; its set and lines still count for the
  // guesses below. False when its body could not be handed over.
  bool HandOver(const TrailerFields& fields, PartAssembly& to);

  // For the reader's mending of lines (part_file_reader.h): where the part
  // begun would start in its set's text if it is the next part of the set
  // met last, and that set's name.
  std::optional<std::uint64_t> NextLineGuess() const;
  ShortText LastSetName() const;

  // The sets in the order they were first met, and every part in the order
  // read.
  const std::vector<SetKey>& sets() const { return sets_; }
  const std::vector<Part>& parts() const { return parts_; }

  // Hands the part to `to` as if it were read there; false when its body
  // could not be read back.
  bool GivePart(const Part& part, PartAssembly& to);
  // The fields the part's trailer carried.
  TrailerFields FieldsOf(const Part& part) const;

  // False when any write to the scratch file failed.
  bool good() const { return !scratch_.failed() && !held_.failed(); }

 private:
  std::uint32_t SetOf(const TrailerFields& fields);

  RegionFile scratch_;
  HeldBody held_{scratch_};
  std::vector<SetKey> sets_;
  std::unordered_map<std::string, std::uint32_t> set_index_;
  std::vector<Part> parts_;
  std::vector<std::uint64_t> set_lines_;  // body lines read of each set
  std::optional<std::uint32_t> last_set_;  // of the part read last
  std::uint32_t file_in_hand_ = 0;
  std::optional<std::uint64_t> text_size_in_hand_;
  std::uint64_t lines_in_part_ = 0;
};

}  // namespace dovetrax

/*
 * Lists the data and parity parts found in one text file. Each line goes first to the part reader:
 * a trailer adds a data part, and a line the reader ignores goes on to a small parser that follows
 * one parity part at a time and adds it to the same list. The list keeps the order in which the
 * parts end, and a part that occurs twice is listed twice.
 */
#include "jobs/part_census.h"

#include "jobs/job_text_files.h"
#include "parity/parity_part_reader.h"
#include "parts/part_reader.h"
#include "parts/trailer_fields.h"

namespace dovetrax {

namespace {

// The parity parts among the lines outside data parts.
class ParityLines {
 public:
  explicit ParityLines(std::vector<CensusPart>& parts) : parts_(parts) {}

  void Take(const ShortText& line) {
    if (inside_) {
      switch (reader_.Take(line)) {
        case ParityPartReader::Step::kMore:
          return;
        case ParityPartReader::Step::kDone:
          inside_ = false;
          Keep(reader_.part());
          return;
        case ParityPartReader::Step::kRefused:
          inside_ = false;
          break;  // the line may begin the next part
      }
    }
    if (IsParityHeader(line)) inside_ = reader_.Start(line) == ParityPartReader::Step::kMore;
  }
  void EndFile() { inside_ = false; }

 private:
  void Keep(const ParityPart& part) {
    CensusPart kept;
    kept.parity = true;
    kept.set = SetKey{part.checksum_token, part.data_parts, part.main_name};
    kept.number = part.number;
    kept.layout = part.layout;
    kept.place = part.place;
    parts_.push_back(kept);
  }

  std::vector<CensusPart>& parts_;
  ParityPartReader reader_;
  bool inside_ = false;
};

}  // namespace

std::optional<std::vector<CensusPart>> CensusOfFile(JobState& state, const ShortText& name, std::string* problem) {
  // When nothing is returned and the problem is empty, the file could not be opened or read; the
  // text is set only for a missing module.
  if (problem) problem->clear();
  ReadableText forms;
  if (!OpenPartText(state, name, nullptr, &forms)) return std::nullopt;
  if (!forms.missing_module.empty()) {
    state.input.Close();
    if (problem) *problem = forms.missing_module;
    return std::nullopt;
  }
  std::vector<CensusPart> parts;
  PartReader reader;
  reader.StartFile();
  ParityLines parity(parts);
  ShortText line;
  while (!state.input.AtEnd()) {
    state.input.ReadLine(line);
    switch (reader.Take(line)) {
      case PartReader::LineKind::kTrailer: {
        const TrailerFields fields = ReadTrailerFields(line);
        // The break leaves the switch, not the loop: a trailer numbered 0, or 6 of 5, is dropped
        // and reading goes on.
        if (fields.part_number < 1 || fields.part_number > fields.total_parts) break;
        CensusPart part;
        part.set = SetKey::Of(fields);
        part.number = fields.part_number;
        parts.push_back(part);
        break;
      }
      case PartReader::LineKind::kIgnored:
        parity.Take(line);
        break;
      case PartReader::LineKind::kHeader:
      case PartReader::LineKind::kBody:
        break;
    }
  }
  parity.EndFile();
  const bool failed = state.input.failed();
  state.input.Close();
  // A failed read gives nothing, even if parts were found before it, so a partial list is not
  // taken for the whole file.
  if (failed) return std::nullopt;
  return parts;
}

}  // namespace dovetrax

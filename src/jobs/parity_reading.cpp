// ReadSetFiles: each file by the part file reader's rules, as the gathering
// reads it (mended lines included), with the lines outside data parts given
// to the parity part reader.
#include "jobs/parity_reading.h"

#include <string>

#include "jobs/job_text_files.h"
#include "parity/parity_code.h"
#include "parity/parity_collector.h"
#include "parts/part_file_reader.h"
#include "parts/trailer_fields.h"

namespace dovetrax {

namespace {

// The bodies of the set's parts as the reader finds them, and the parity
// among the other lines.
class SetEvents : public PartEvents {
 public:
  // Key and reading are held by reference, so both must outlive the events. The parity handler
  // passes on *file_, so StartFile must be called before any line is taken.
  SetEvents(const SetKey& key, const SetReading& reading)
      : key_(key),
        reading_(reading),
        seen_(std::size_t{key.total_parts} + 1, false),
        parity_(reading.stripes, [this](ParityPart& part) {
          if (reading_.parity) reading_.parity(part, *file_);
        }) {}

  void StartFile(const ShortText& file) {
    file_ = &file;
    parity_.EndPart();
  }
  void EndFile() { parity_.EndPart(); }

  void PartStarts(const ShortText&) override {
    body_.clear();
    meter_.Begin();
    parity_.EndPart();
  }
  bool BodyLine(std::string_view line) override {
    // The meter gets the line bare, but the body, its size and its CRC-32 include the CR LF: lines
    // of 61 and 30 characters make 95 bytes.
    meter_.Line(line);
    body_.append(line);
    body_.append("\r\n");
    return true;
  }
  void PartEnds(const ShortText& trailer) override {
    const TrailerFields fields = ReadTrailerFields(trailer);
    const std::uint32_t number = fields.part_number;
    // The range is tested before seen_ is indexed: with 5 parts seen_ has 6 entries, and number 6
    // would be past the end. A part of another set, or a second copy, does not reach the handler.
    if (SetKey::Of(fields) == key_ && number >= 1 && number <= key_.total_parts && !seen_[number]) {
      seen_[number] = true;
      BodyFacts facts = meter_.Finish(static_cast<std::uint32_t>(body_.size()), Crc32(body_));
      if (reading_.body) reading_.body(number, body_, facts);
    }
    body_.clear();
  }
  void NoPart() override { body_.clear(); }
  void Outside(const ShortText& line) override { parity_.TakeLine(line); }
  ShortText SetName() override { return key_.name; }

 private:
  const SetKey& key_;
  const SetReading& reading_;
  std::vector<bool> seen_;
  ParityCollector parity_;
  const ShortText* file_ = nullptr;
  std::string body_;
  BodyFactsMeter meter_;
};

}  // namespace

std::optional<ShortText> ReadSetFiles(JobState& state, const NameList& files, const SetKey& key,
                                      const SetReading& reading) {
  // One SetEvents serves all the files, so a copy of a part in a later file is known as a
  // duplicate; the line reader is new for each file.
  SetEvents events(key, reading);
  ShortText line;
  for (const ShortText& name : files) {
    ReadableText forms;
    if (!OpenPartText(state, name, nullptr, &forms)) return name;
    if (!forms.missing_module.empty()) {
      state.input.Close();
      return name;
    }
    events.StartFile(name);
    PartFileReader reader(events);
    reader.StartFile();
    while (!state.input.AtEnd()) {
      state.input.ReadLine(line);
      reader.Take(line);
    }
    reader.Finish();
    events.EndFile();
    // Bodies and parity already handed over from a file that fails are not taken back, so a caller
    // that gets a name returned holds an incomplete reading.
    const bool failed = state.input.failed();
    state.input.Close();
    if (failed) return name;
  }
  return std::nullopt;
}

}  // namespace dovetrax

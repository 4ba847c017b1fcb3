// ParityAudit: NAME.VEK read in blocks and cut at the line ends of each
// part; the parity read from the files as the full way reads it.
#include "jobs/parity_audit.h"

#include <cstring>
#include <new>
#include <string>
#include <system_error>

#include "jobs/job_state.h"
#include "jobs/parity_reading.h"
#include "parity/parity_code.h"
#include "parity/parity_plan.h"

namespace dovetrax {

namespace {

// The facts of every part's body in NAME.VEK; nothing after a read error.
std::optional<std::vector<BodyFacts>> MeasureParts(RawReader& text, const std::vector<std::uint32_t>& part_lines) {
  std::vector<BodyFacts> facts;
  std::vector<char> block(kTextBlockSize);
  std::string line;
  BodyFactsMeter meter;
  std::size_t part = 0;
  std::uint32_t lines = 0;
  std::uint32_t length = 0;
  std::uint32_t crc = 0;
  meter.Begin();
  for (;;) {
    const long got = text.Read(block.data(), block.size());
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    const char* p = block.data();
    const char* end = p + got;
    while (p < end && part < part_lines.size()) {
      const char* stop = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      const char* next = stop ? stop + 1 : end;
      crc = Crc32(crc, p, static_cast<std::size_t>(next - p));
      length += static_cast<std::uint32_t>(next - p);
      line.append(p, next);
      p = next;
      if (!stop) break;
      // A line of the text ends in CR LF.
      line.resize(line.size() >= 2 ? line.size() - 2 : 0);
      meter.Line(line);
      line.clear();
      if (++lines == part_lines[part]) {
        facts.push_back(meter.Finish(length, crc));
        meter.Begin();
        ++part;
        lines = length = crc = 0;
      }
    }
  }
  if (part < part_lines.size()) return std::nullopt;
  return facts;
}

std::vector<ShortText> Audit(RawReader& text, const SetKey& key, const std::vector<std::uint32_t>& part_lines,
                             const NameList& files) {
  try {
    const std::optional<std::vector<BodyFacts>> facts = MeasureParts(text, part_lines);
    if (!facts) return {};
    ParitySurvey survey(ParitySetName{key.checksum_token, key.total_parts, key.name});
    JobState state;
    SetReading reading;
    reading.parity = [&](ParityPart& part, const ShortText& file) { survey.AddParity(part, file); };
    if (ReadSetFiles(state, files, key, reading)) return {};
    for (std::uint32_t i = 1; i <= facts->size(); ++i) survey.AddBody(i, (*facts)[i - 1]);
    return PlanParity(survey).other_text;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace

ParityAudit::ParityAudit(const ShortText& text_file, const SetKey& key, std::vector<std::uint32_t> part_lines,
                         NameList files) {
  auto text = std::make_shared<RawReader>();
  if (!text->Open(text_file)) return;
  auto work = [text, key, part_lines = std::move(part_lines), files = std::move(files)] {
    return Audit(*text, key, part_lines, files);
  };
  try {
    result_ = std::async(std::launch::async, std::move(work));
  } catch (const std::system_error&) {
    // No thread to be had: the audit is passed over.
  }
}

ParityAudit::~ParityAudit() {
  if (result_.valid()) result_.wait();
}

std::vector<ShortText> ParityAudit::OtherText() { return result_.valid() ? result_.get() : std::vector<ShortText>{}; }

}  // namespace dovetrax

// Measuring bodies by their line checks; see body_facts.h.
#include "parity/body_facts.h"

#include <map>

#include "parity/parity_code.h"
#include "vek/line_check.h"
#include "vek/vek_format.h"

namespace dovetrax {

namespace {

constexpr std::uint32_t kPrime = vek::kCheckModulus;

std::uint32_t Modulo(std::int64_t value) {
  const std::int64_t rest = value % kPrime;
  return static_cast<std::uint32_t>(rest < 0 ? rest + kPrime : rest);
}

std::uint32_t Power(std::uint32_t base, std::uint32_t exponent) {
  std::uint64_t result = 1;
  std::uint64_t square = base % kPrime;
  for (; exponent > 0; exponent >>= 1) {
    if (exponent & 1u) result = result * square % kPrime;
    square = square * square % kPrime;
  }
  return static_cast<std::uint32_t>(result);
}

// What one line number more adds to a check, and its inverse: the check is
// value(characters) + step x line number, modulo the prime.
std::uint32_t InverseStep() {
  static const std::uint32_t inverse = [] {
    const vek::LineSum nothing{};
    const std::uint32_t step = Modulo(static_cast<std::int64_t>(vek::LineCheckValue(nothing, 1)) -
                                      vek::LineCheckValue(nothing, 0));
    return Power(step, kPrime - 2);
  }();
  return inverse;
}

// The line number, modulo the prime, at which the line checks; nothing
// when it carries no check.
std::optional<std::uint32_t> CheckedAt(std::string_view line) {
  if (line.size() < vek::kCheckLength || line.size() > vek::kMaxLineChars) return std::nullopt;
  const std::size_t length = line.size() - vek::kCheckLength;
  const long stored = vek::ReadCheck(line.data() + length);
  if (stored < 0) return std::nullopt;
  const std::uint32_t at_zero = vek::LineCheckValue(vek::SumLine(line.substr(0, length)), 0);
  return static_cast<std::uint32_t>(std::uint64_t{Modulo(stored - static_cast<std::int64_t>(at_zero))} *
                                    InverseStep() % kPrime);
}

}  // namespace

void BodyFactsMeter::Begin() {
  facts_ = BodyFacts{};
  broken_ = false;
}

void BodyFactsMeter::Line(std::string_view line) {
  const std::optional<std::uint32_t> at = CheckedAt(line);
  if (!at) {
    broken_ = true;
  } else if (facts_.lines == 0) {
    facts_.first_line = *at;
  } else if (*at != (facts_.first_line + facts_.lines) % kPrime) {
    broken_ = true;
  }
  ++facts_.lines;
  facts_.last_line.assign(line);
}

BodyFacts BodyFactsMeter::Finish(std::uint32_t length, std::uint32_t crc) {
  facts_.length = length;
  facts_.crc = crc;
  facts_.in_step = !broken_ && facts_.lines > 0;
  return facts_;
}

BodyFacts MeasureBody(std::string_view body) {
  BodyFactsMeter meter;
  meter.Begin();
  for (std::string_view rest = body; !rest.empty();) {
    const std::size_t end = rest.find("\r\n");
    meter.Line(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
  }
  return meter.Finish(static_cast<std::uint32_t>(body.size()), Crc32(body));
}

std::optional<std::uint32_t> LinesPerPart(const std::vector<const BodyFacts*>& facts) {
  const auto total = static_cast<std::uint32_t>(facts.size());
  std::map<std::uint32_t, std::uint32_t> votes;
  for (std::uint32_t part = 1; part <= total; ++part) {
    const BodyFacts* f = facts[part - 1];
    if (f == nullptr || !f->in_step) continue;
    if (part < total) ++votes[f->lines];
    // Its first line stands at (part - 1) x lines per part + 1.
    if (part > 1 && (part - 1) % kPrime != 0) {
      const std::uint32_t lines = static_cast<std::uint32_t>(
          std::uint64_t{Modulo(static_cast<std::int64_t>(f->first_line) - 1)} * Power(part - 1, kPrime - 2) % kPrime);
      ++votes[lines];
    }
  }
  std::optional<std::uint32_t> best;
  std::uint32_t most = 0;
  for (const auto& [lines, count] : votes) {
    if (lines > 0 && count > most) {
      best = lines;
      most = count;
    }
  }
  return best;
}

bool BodySound(const BodyFacts& facts, std::uint32_t part, std::uint32_t total, std::uint32_t lines_per_part) {
  if (!facts.in_step || part < 1 || part > total) return false;
  const std::uint64_t first = std::uint64_t{part - 1} * lines_per_part + 1;
  if (facts.first_line != first % kPrime) return false;
  if (part < total) return facts.lines == lines_per_part;
  // The last part ends with the end line, which counts the text's body
  // lines: all but the header and itself.
  const std::uint64_t last = first + facts.lines - 1;
  const std::optional<vek::EndLine> end = vek::ParseEndLine(facts.last_line, last);
  return end && last >= 2 && end->lines == last - 2;
}

}  // namespace dovetrax

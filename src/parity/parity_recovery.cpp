// ParityRecovery and the texts a recover shows of its parity.
#include "parity/parity_recovery.h"

#include "parity/parity_code.h"
#include "parity/parity_layout.h"

namespace dovetrax {

// Gathers whole parity parts from the lines outside data parts, measures data bodies through the
// BodySink calls, and brings both together in Plan. A line refused inside a parity part falls
// through to the header test, so it can open the next part at once. Plan moves the held parts into
// the set and empties the list, so parts_read() counts them only until then.
bool ParityRecovery::TakeLine(const ShortText& line) {
  if (inside_) {
    switch (reader_.Take(line)) {
      case ParityPartReader::Step::kMore:
        return true;
      case ParityPartReader::Step::kDone:
        inside_ = false;
        parts_.push_back(std::move(reader_.part()));
        return true;
      case ParityPartReader::Step::kRefused:
        inside_ = false;
        break;  // the line may begin what comes next
    }
  }
  if (!IsParityHeader(line)) return false;
  inside_ = reader_.Start(line) == ParityPartReader::Step::kMore;
  return true;
}

void ParityRecovery::EndFile() { inside_ = false; }

void ParityRecovery::BeginBody(std::uint32_t data_part) {
  part_ = data_part;
  body_ = BodyEntry{};
}

void ParityRecovery::AddBytes(const std::uint8_t* bytes, std::size_t size) {
  body_.length += static_cast<std::uint32_t>(size);
  body_.crc = Crc32(body_.crc, bytes, size);
}

void ParityRecovery::EndBody() {
  // Part numbers start at 1, and the upper bound limits how far the vector can grow. A part read
  // twice keeps its last measurement.
  if (part_ < 1 || part_ > kMostDataParts) return;
  if (measured_.size() < part_) measured_.resize(part_);
  measured_[part_ - 1] = body_;
}

RebuildPlan ParityRecovery::Plan(const ParitySetName& name) {
  set_.emplace(name);
  refused_ = 0;
  for (ParityPart& part : parts_) {
    const ParitySet::Added added = set_->Add(std::move(part));
    if (added == ParitySet::Added::kContradicts) ++refused_;
  }
  parts_.clear();
  return PlanRebuild(*set_, name.data_parts, measured_);
}

}  // namespace dovetrax

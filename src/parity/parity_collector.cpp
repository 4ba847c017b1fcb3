// ParityCollector: the parity part reader over the lines it is given.
#include "parity/parity_collector.h"

namespace dovetrax {

bool ParityCollector::TakeLine(const ShortText& line) {
  if (inside_) {
    switch (reader_.Take(line)) {
      case ParityPartReader::Step::kMore:
        return true;
      case ParityPartReader::Step::kDone:
        inside_ = false;
        ++parts_read_;
        taken_(reader_.part());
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

}  // namespace dovetrax

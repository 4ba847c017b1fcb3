// The parity parts among the lines a recover reads outside its data parts.
// Parity parts live there, in their own files or among the data parts of a
// block file or a mailbox; each one read whole goes to the callback.
#pragma once

#include <functional>

#include "parity/parity_part_reader.h"
#include "text/short_text.h"

namespace dovetrax {

class ParityCollector {
 public:
  // Without `keep_stripes` the parts come without their stripes.
  ParityCollector(bool keep_stripes, std::function<void(ParityPart&)> taken)
      : reader_(keep_stripes), taken_(std::move(taken)) {}
  // A line outside any data part. True when it belongs to a parity part;
  // false when the caller reads it as it would without parity (a header
  // that ends a parity part cut short included).
  bool TakeLine(const ShortText& line);
  // A file ended, or a data part began: a parity part cut short there is
  // left out.
  void EndPart() { inside_ = false; }
  // Parity parts read whole so far.
  std::uint32_t parts_read() const { return parts_read_; }

 private:
  ParityPartReader reader_;
  std::function<void(ParityPart&)> taken_;
  bool inside_ = false;
  std::uint32_t parts_read_ = 0;
};

}  // namespace dovetrax

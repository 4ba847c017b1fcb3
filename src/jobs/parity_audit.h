// A set that came whole beside parity parts: the parity is not needed, but
// parity of another text is named all the same, so that the user learns
// that someone sent it. While the text is checked and converted, a helper
// thread reads NAME.VEK part by part (by the lines each part filled) for
// the facts of each body, and the parity among the files; once the text
// has converted, every part is sound, and a manifest that disagrees with
// one is of another text.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "parts/part_assembly.h"
#include "platform/files/text_file.h"
#include "text/name_list.h"
#include "text/short_text.h"

namespace dovetrax {

class ParityAudit {
 public:
  // `part_lines[i - 1]`: the lines data part i filled in NAME.VEK, which
  // is opened here, before the conversion lets its name go.
  ParityAudit(const ShortText& text_file, const SetKey& key, std::vector<std::uint32_t> part_lines,
              NameList files);
  ~ParityAudit();
  ParityAudit(const ParityAudit&) = delete;
  ParityAudit& operator=(const ParityAudit&) = delete;

  // The files of parity of another text; waits for the helper thread.
  std::vector<ShortText> OtherText();

 private:
  std::future<std::vector<ShortText>> result_;
};

}  // namespace dovetrax

// A gzip file (a mailing-list archive kept as .txt.gz) read through zlib:
// every member of it, one after the other, in fixed buffers.
#pragma once

#include <cstdint>

namespace dovetrax {

enum class GunzipOutcome : std::uint8_t {
  kWhole,
  kDamaged,      // cut short or failing its check: what came before is out
  kWriteFailed,  // or the input could not be read
};

// Writes what the gzip data in the file open as `in` (from its offset)
// holds to the file open as `out`.
GunzipOutcome Gunzip(int in, int out);

}  // namespace dovetrax

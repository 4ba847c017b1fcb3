// libFuzzer entry of the mended-line reader target; the checks are in targets/line_mender.cpp.
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dovetrax::fuzz::FuzzLineMender(data, size);
  return 0;
}

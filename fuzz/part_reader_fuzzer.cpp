// libFuzzer entry of the part reader target; the checks are in targets/part_reader.cpp.
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dovetrax::fuzz::FuzzPartReader(data, size);
  return 0;
}

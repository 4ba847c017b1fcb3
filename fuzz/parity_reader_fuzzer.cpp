// libFuzzer entry of the parity reader target; the checks are in targets/parity_reader.cpp.
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dovetrax::fuzz::FuzzParityReader(data, size);
  return 0;
}

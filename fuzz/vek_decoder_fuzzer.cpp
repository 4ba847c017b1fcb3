// libFuzzer entry of the vek decoder target; the checks are in targets/vek_decoder.cpp.
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dovetrax::fuzz::FuzzVekDecoder(data, size);
  return 0;
}

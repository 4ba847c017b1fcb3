// libFuzzer entry of the key decoder target; the checks are in targets/key_decoder.cpp.
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dovetrax::fuzz::FuzzKeyDecoder(data, size);
  return 0;
}

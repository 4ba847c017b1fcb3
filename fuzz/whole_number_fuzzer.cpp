// libFuzzer entry of the whole number target; the checks are in targets/whole_number.cpp.
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dovetrax::fuzz::FuzzWholeNumber(data, size);
  return 0;
}

// The parity's memory budget; see parity_budget.h.
#include "parity/parity_budget.h"

#include <cstdlib>
#include <string_view>

namespace dovetrax {

std::uint64_t ParityMemoryBudget() {
  const char* value = std::getenv("DOVETRAX_PARITY_MEMORY");
  if (value == nullptr) return kParityMemoryBudget;
  std::uint64_t mebibytes = 0;
  for (const char c : std::string_view(value)) {
    if (c < '0' || c > '9' || mebibytes > (1u << 20)) return kParityMemoryBudget;
    mebibytes = mebibytes * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return mebibytes == 0 ? kParityMemoryBudget : mebibytes << 20;
}

}  // namespace dovetrax

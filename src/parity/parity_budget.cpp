// The parity's memory budget; see parity_budget.h.
#include "parity/parity_budget.h"

#include <cstdlib>
#include <string_view>

namespace dovetrax {

std::uint64_t ParityMemoryBudget() {
  const char* value = std::getenv("DOVETRAX_PARITY_MEMORY");
  if (value == nullptr) return kParityMemoryBudget;
  std::string_view text(value);
  unsigned shift = 20;
  if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) {
    shift = 10;
    text.remove_suffix(1);
  }
  std::uint64_t amount = 0;
  for (const char c : text) {
    // The limit is tested before the multiply, so amount never passes 10 x 2^30 + 9, and even
    // shifted by 20 it fits 64 bits.
    if (c < '0' || c > '9' || amount > (1u << 30)) return kParityMemoryBudget;
    amount = amount * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // "K" alone or "0" gives the default, not a budget of nothing.
  return text.empty() || amount == 0 ? kParityMemoryBudget : amount << shift;
}

}  // namespace dovetrax

/*
 * Builds a part's file name: stem DEMO and part 4 give DEMO.!4.
 */
#include "parts/part_name.h"

#include "text/decimal_text.h"

namespace dovetrax {

ShortText PartFileName(const ShortText& stem, std::uint32_t part) {
  return stem + ".!" + DecimalText(part);
}

}  // namespace dovetrax

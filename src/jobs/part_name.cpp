/*
 * Stem NAME and part 3 give the file name NAME.!3.
 */
#include "jobs/part_name.h"

#include "jobs/decimal_text.h"

namespace dovetrax {

ShortText PartFileName(const ShortText& stem, std::uint32_t part) {
  return stem + ".!" + DecimalText(part);
}

}  // namespace dovetrax

/*
 * Hands the running CRC-32 to ISA-L as the seed, so successive blocks chain.
 */
#include "vek/crc32.h"

#include <isa-l/crc.h>

namespace dovetrax {

std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t size) {
  return crc32_gzip_refl(crc, static_cast<const unsigned char*>(bytes), static_cast<std::uint64_t>(size));
}

}  // namespace dovetrax

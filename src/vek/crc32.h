// CRC-32, the one of zlib and gzip, by ISA-L's folding routine: the whole
// file's check of the VEK 2.0 format and the parity's check of each body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dovetrax {

// The CRC-32 of `size` bytes, continued from `crc` (0 to start).
std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t size);
inline std::uint32_t Crc32(std::string_view bytes) { return Crc32(0, bytes.data(), bytes.size()); }

}  // namespace dovetrax

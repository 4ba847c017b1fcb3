// A VEK 2.0 text made from bytes with the format library, line by line,
// for tests of what reads such texts: the header line, the body lines and
// the end line, each without its line end.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vek/base64_codec.h"
#include "vek/line_check.h"
#include "vek/vek_format.h"

namespace dovetrax::testing {

inline std::vector<std::string> VekTextLines(const std::string& data, const std::string& name) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  const auto crc = static_cast<std::uint32_t>(::crc32(0, bytes, static_cast<uInt>(data.size())));
  std::vector<std::string> lines;
  lines.push_back(vek::FormatHeaderLine({data.size(), crc, name}).value());
  for (std::uint64_t index = 0; index * vek::kBytesPerLine < data.size(); ++index) {
    const std::size_t start = index * vek::kBytesPerLine;
    const std::size_t size = std::min(vek::kBytesPerLine, data.size() - start);
    char line[vek::kBodyLineChars] = {};
    const std::size_t length = vek::EncodeBase64(bytes + start, size, line);
    vek::AppendCheck(line, length, vek::BodyLineNumber(index));
    lines.emplace_back(line, length + vek::kCheckLength);
  }
  lines.push_back(vek::FormatEndLine({lines.size() - 1, crc}));
  return lines;
}

}  // namespace dovetrax::testing

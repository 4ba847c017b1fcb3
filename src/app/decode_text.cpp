/*
 * Turns stored text back by halving each code: 130 becomes 65, 'A' again.
 */
#include "app/decode_text.h"

namespace dovetrax {

ShortText DecodeText(const ShortText& stored) {
  ShortText plain;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    plain.push_back(static_cast<char>(stored.code(i) >> 1));
  }
  return plain;
}

}  // namespace dovetrax

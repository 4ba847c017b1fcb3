// What the recover job reads from the first trailer of a set, and the names
// and texts it derives from it. A trailer comes from outside: every field is
// taken with care.
#pragma once

#include <cstdint>

#include "text/short_text.h"

namespace dovetrax {

struct TrailerFields {
  ShortText checksum_token;  // word 6: "0x" and the checksum text
  std::uint32_t part_number = 0;  // word 8
  std::uint32_t total_parts = 0;  // word 10
  // The name of the file that was sent: all that follows word 11 ("Prg:"),
  // trimmed, so that a name with blanks comes back whole.
  ShortText restored_name;
};

TrailerFields ReadTrailerFields(const ShortText& trailer_line);

// The text after word `word` of the line (its blanks included), trimmed;
// empty when the line has fewer words.
ShortText RestAfterWord(const ShortText& line, std::uint8_t word);

// A decimal number from 0 to 65535; any other word (empty, signed, with
// other characters, larger) counts as 0.
std::uint32_t PartCount(const ShortText& word);

// The checksum text a token carries: its characters 3 to 6 (fewer when it
// is shorter); the first two are not looked at.
ShortText CarriedChecksum(const ShortText& token);

// Upper-cased, the three characters after the first dot of the name's file
// part (fewer when it ends sooner), or its first three characters when it
// has no dot.
ShortText ArchiveExtension(const ShortText& restored_name);

// The file an archiver is given: the file part of the name only, and
// "./NAME" for a name beginning with '-', which an archiver would take for
// an option.
ShortText ArchiverFileArgument(const ShortText& restored_name);

}  // namespace dovetrax

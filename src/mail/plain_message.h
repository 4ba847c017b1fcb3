// Which messages are read as they lie. A message whose header asks for no
// transfer encoding to be undone and no form of text to be read further
// is, to the part reader, its body with some lines of header around it,
// which the reader passes over as it passes over any text around a part;
// only the others need a MIME parser.
#pragma once

#include <string_view>

namespace dovetrax {

// Whether a header field (its name in any case, its value with continued
// lines joined) leaves its message to be read as it lies. Every field does
// but these two: Content-Transfer-Encoding when it is other than 7bit, 8bit
// or binary, and Content-Type when it is other than text/plain, or says
// format=flowed, or names a charset that does not keep ASCII as it is, or
// is written in any but the plain form of type and "name=value"
// parameters (a comment, an encoded word, a "name*" parameter, a control
// byte), which the parser may read as one of those.
bool FieldKeepsMessageAsItLies(std::string_view name, std::string_view value);

}  // namespace dovetrax

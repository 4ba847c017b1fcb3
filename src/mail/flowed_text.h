// Text sent as format=flowed (a mail client's soft line breaks) joined back
// into the lines it was made from.
#pragma once

#include <string>
#include <string_view>

namespace dovetrax {

// A line that ends in a blank goes on in the next line of the same quoting
// depth; with `delete_space` (delsp=yes) that blank is not part of the
// text. The blank that stuffs a line starting with a blank, '>' or "From "
// is taken off. Lines come out ending in LF, quoted ones behind their '>'
// signs and one blank.
std::string UnflowText(std::string_view text, bool delete_space);

}  // namespace dovetrax

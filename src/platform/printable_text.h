// Text from outside (file names, trailer words, lines of part files, an
// outside program's output) made fit for a terminal or a log: printable
// characters stay as they are; every control character (C0, DEL and the C1
// range of UTF-8) and every byte that is no part of a valid UTF-8 character
// is written as \xHH, so no escape sequence or stray byte reaches a
// terminal. The full screen shows the same texts as glyphs instead
// (utf8.h).
#pragma once

#include <string>
#include <string_view>

namespace dovetrax {

// A line of text: nothing but printable characters and \xHH.
std::string PrintableText(std::string_view text);

// The output of a program, in pieces cut anywhere: as PrintableText, except
// that line feeds and tabs stay and a CR right before an LF goes; a
// character cut by the end of a piece is completed by the next.
class PrintableStream {
 public:
  std::string Take(std::string_view piece);
  // The bytes still held (a character cut short, a lone CR) at the end.
  std::string Finish();

 private:
  std::string held_;
};

}  // namespace dovetrax

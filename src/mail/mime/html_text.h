// HTML read as the text a reader sees, through libxml2's HTML parser fed
// piece by piece (no document tree is built, so memory stays flat): tags
// are dropped, <br> and the end of a block (a paragraph, a div, a list
// item, a row) end a line, entities are decoded, and outside <pre> runs of
// blanks and line ends are one blank, as a browser shows them. A
// non-breaking space is a blank. Script, style and the head are passed
// over. Part of the mail module (mail/mime_calls.h).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace dovetrax {

class HtmlText {
 public:
  // `write` takes the text as it comes, lines ending in LF; false from it
  // stops the writing. `charset`: the encoding the HTML is in, when its
  // message says so (empty: the page's own word, or a guess).
  HtmlText(std::function<bool(std::string_view)> write, std::string_view charset);
  ~HtmlText();
  HtmlText(const HtmlText&) = delete;
  HtmlText& operator=(const HtmlText&) = delete;

  // The next piece of the HTML; false once writing failed.
  bool Feed(std::string_view bytes);
  // The HTML ended; false when writing failed at any time.
  bool Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dovetrax

// HTML to text through libxml2's push parser with callbacks of our own;
// see html_text.h.
#include "mail/mime/html_text.h"
#include "mail/mime/module_calls.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "platform/files/descriptor_io.h"
#include "text/ascii_case.h"

namespace dovetrax {

namespace {

// Turns HTML into plain text as it is parsed, without building a document tree. WriteHtmlAsText
// reads blocks and feeds them to the parser, whose callbacks land in Start, Text and End; these
// keep the state of the line in hand and gather output that Flush passes to the write function.
// The state lasts from one callback to the next, so a word split between two calls is not broken,
// and white space split between them still gives one blank. Finish must come last, as it brings
// out what the parser and the buffer still hold.
constexpr std::size_t kBlock = 64 * 1024;
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

using namespace std::string_view_literals;

// Elements whose start and end end a line (when one is begun).
constexpr std::array kBlocks = {
    "address"sv, "article"sv, "aside"sv,  "blockquote"sv, "center"sv, "dd"sv,     "div"sv,    "dl"sv,
    "dt"sv,      "fieldset"sv, "figure"sv, "footer"sv,     "form"sv,   "h1"sv,     "h2"sv,     "h3"sv,
    "h4"sv,      "h5"sv,      "h6"sv,     "header"sv,     "hr"sv,     "li"sv,     "main"sv,   "nav"sv,
    "ol"sv,      "p"sv,       "pre"sv,    "section"sv,    "table"sv,  "tr"sv,     "ul"sv,     "body"sv,
};
// Elements whose text is never shown.
constexpr std::array kHidden = {"head"sv, "script"sv, "style"sv, "title"sv, "noscript"sv, "template"sv};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
  for (const std::string_view known : names) {
    if (known == name) return true;
  }
  return false;
}

std::string_view NameOf(const xmlChar* name) {
  return name == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(name));
}

void Silent(void*, const char*, ...) {}

}  // namespace

struct HtmlText::Impl {
  std::function<bool(std::string_view)> write;
  htmlParserCtxtPtr parser = nullptr;
  xmlSAXHandler handlers{};
  std::string out;        // text not yet written
  bool line_begun = false;  // something stands on the line in hand
  bool blank_due = false;   // a run of white space waits for the next word
  int pre = 0;              // inside <pre> elements, this deep
  int hidden = 0;           // inside elements never shown, this deep
  bool failed = false;

  void Flush() {
    // After a failed write the text is dropped, so the buffer does not grow while the parser works
    // through the rest of its piece.
    if (!failed && !out.empty() && !write(out)) failed = true;
    out.clear();
  }
  void Put(std::string_view text) {
    out += text;
    if (out.size() >= kBlock) Flush();
  }
  void EndLine() {
    Put("\n");
    line_begun = false;
    blank_due = false;
  }
  // Where one block ends and the next starts, the second call finds no line begun, so the two give
  // one line end and not an empty line.
  void EndBegunLine() {
    if (line_begun) EndLine();
  }

  void Text(std::string_view text) {
    if (hidden > 0) return;
    while (!text.empty()) {
      // A no-break space is put as a blank of its own, not merged into a run: two of them between
      // a and b give two blanks.
      if (text.starts_with(kNoBreakSpace)) {
        text.remove_prefix(kNoBreakSpace.size());
        Word(" ");
        continue;
      }
      const char c = text.front();
      if (pre > 0 && (c == '\n' || c == '\r')) {
        // CR LF, CR or LF: one line end.
        text.remove_prefix(c == '\r' && text.size() > 1 && text[1] == '\n' ? 2 : 1);
        EndLine();
        continue;
      }
      if (pre == 0 && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f')) {
        text.remove_prefix(1);
        // White space at the start of a line is dropped, and a run elsewhere leaves one mark: the
        // blank is written only if a word follows on the same line.
        if (line_begun) blank_due = true;
        continue;
      }
      std::size_t length = 1;
      while (length < text.size() && !text.substr(length).starts_with(kNoBreakSpace) &&
             (pre > 0 ? text[length] != '\n' && text[length] != '\r'
                      : text[length] != ' ' && text[length] != '\t' && text[length] != '\n' &&
                            text[length] != '\r' && text[length] != '\f')) {
        ++length;
      }
      Word(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  void Word(std::string_view word) {
    if (blank_due) Put(" ");
    blank_due = false;
    Put(word);
    line_begun = true;
  }

  void Start(std::string_view name) {
    const std::string lower = AsciiLowered(name);
    if (Among(kHidden, lower)) ++hidden;
    // A br ends the line even when nothing stands on it, so two in a row leave an empty line.
    if (lower == "br") {
      EndLine();
    } else if (Among(kBlocks, lower)) {
      EndBegunLine();
    }
    if (lower == "pre") ++pre;
  }
  void End(std::string_view name) {
    const std::string lower = AsciiLowered(name);
    // Without the test a stray end would bring the count to -1, the next hidden element only back
    // to 0, and its text would be shown.
    if (Among(kHidden, lower) && hidden > 0) --hidden;
    if (Among(kBlocks, lower)) EndBegunLine();
    if (lower == "pre" && pre > 0) --pre;
  }

  // Created with null user data, the parser passes its own context to the callbacks, hence the way
  // back through _private.
  static Impl& Of(void* context) {
    return *static_cast<Impl*>(static_cast<htmlParserCtxtPtr>(context)->_private);
  }
};

HtmlText::HtmlText(std::function<bool(std::string_view)> write, std::string_view charset)
    : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.write = std::move(write);
  xmlSAXHandler& sax = impl.handlers;
  sax.startElement = [](void* context, const xmlChar* name, const xmlChar**) { Impl::Of(context).Start(NameOf(name)); };
  sax.endElement = [](void* context, const xmlChar* name) { Impl::Of(context).End(NameOf(name)); };
  const auto characters = [](void* context, const xmlChar* text, int length) {
    Impl::Of(context).Text(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
  };
  sax.characters = characters;
  // Blanks between inline elements may come this way; without it the words on both sides would run
  // together.
  sax.ignorableWhitespace = characters;
  sax.cdataBlock = characters;
  sax.warning = Silent;
  sax.error = Silent;
  sax.fatalError = Silent;
  impl.parser = htmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_NONE);
  if (impl.parser == nullptr) {
    impl.failed = true;
    return;
  }
  impl.parser->_private = &impl;
  htmlCtxtUseOptions(impl.parser, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  std::string name = AsciiLowered(charset);
  // UTF-8 contains ASCII, so true ASCII reads the same, and UTF-8 text labelled as ASCII keeps its
  // other characters.
  if (name == "us-ascii" || name == "ascii") name = "utf-8";
  if (!name.empty()) {
    if (xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(name.c_str())) {
      xmlSwitchToEncoding(impl.parser, handler);
    }
  }
}

HtmlText::~HtmlText() {
  if (impl_->parser != nullptr) htmlFreeParserCtxt(impl_->parser);
}

bool HtmlText::Feed(std::string_view bytes) {
  Impl& impl = *impl_;
  // The writes happen inside the parser's callbacks, so a failure shows in the flag, looked at
  // before each further piece.
  while (!impl.failed && !bytes.empty()) {
    const std::size_t piece = bytes.size() < kBlock ? bytes.size() : kBlock;
    htmlParseChunk(impl.parser, bytes.data(), static_cast<int>(piece), 0);
    bytes.remove_prefix(piece);
  }
  return !impl.failed;
}

bool HtmlText::Finish() {
  Impl& impl = *impl_;
  // The closing chunk can still call Text and End, so the last line is ended and flushed after it.
  if (impl.parser != nullptr) htmlParseChunk(impl.parser, nullptr, 0, 1);
  impl.EndBegunLine();
  impl.Flush();
  return !impl.failed;
}

bool mime::WriteHtmlAsText(int in, std::string_view charset, int out) {
  HtmlText html([out](std::string_view text) { return WriteAll(out, text.data(), text.size()); }, charset);
  const auto block = std::make_unique<char[]>(kBlock);
  while (true) {
    const long got = ReadSome(in, block.get(), kBlock);
    if (got < 0) return false;
    if (got == 0) return html.Finish();
    if (!html.Feed(std::string_view(block.get(), static_cast<std::size_t>(got)))) return false;
  }
}

}  // namespace dovetrax

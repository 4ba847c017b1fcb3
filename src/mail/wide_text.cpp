// UTF-16 and UTF-32 to UTF-8 through iconv; see wide_text.h.
#include "mail/wide_text.h"

#include <errno.h>
#include <iconv.h>

#include <cstring>
#include <memory>

#include "platform/files/descriptor_io.h"

namespace dovetrax {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

struct Encoding {
  const char* name;
  std::size_t unit;  // bytes of a code unit, and of the byte order mark
};

Encoding EncodingOf(TextForm form) {
  switch (form) {
    case TextForm::kUtf16BigEndian:
      return {"UTF-16BE", 2};
    case TextForm::kUtf32LittleEndian:
      return {"UTF-32LE", 4};
    case TextForm::kUtf32BigEndian:
      return {"UTF-32BE", 4};
    default:
      return {"UTF-16LE", 2};
  }
}

struct Converter {
  iconv_t handle;
  explicit Converter(const char* from) : handle(iconv_open("UTF-8", from)) {}
  ~Converter() {
    if (ok()) iconv_close(handle);
  }
  bool ok() const { return handle != reinterpret_cast<iconv_t>(-1); }
};

}  // namespace

bool WriteWideAsUtf8(int in, TextForm form, int out) {
  const Encoding encoding = EncodingOf(form);
  Converter converter(encoding.name);
  if (!converter.ok()) return false;
  const auto input = std::make_unique<char[]>(kBlock);
  const auto output = std::make_unique<char[]>(kBlock * 2);
  std::size_t kept = 0;       // bytes of an unfinished character carried over
  std::size_t skip = encoding.unit;  // the byte order mark
  while (true) {
    const long got = ReadSome(in, input.get() + kept, kBlock - kept);
    if (got < 0) return false;
    const bool end = got == 0;
    std::size_t available = kept + static_cast<std::size_t>(got);
    char* from = input.get();
    const std::size_t mark = skip < available ? skip : available;
    from += mark;
    available -= mark;
    skip -= mark;
    while (available > 0) {
      char* to = output.get();
      std::size_t room = kBlock * 2;
      const std::size_t done = iconv(converter.handle, &from, &available, &to, &room);
      const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
      const std::size_t produced = kBlock * 2 - room;
      if (produced > 0 && !WriteAll(out, output.get(), produced)) return false;
      if (error == EILSEQ || (error == EINVAL && end)) {
        // No character: one code unit goes, as '?'.
        const std::size_t unit = available < encoding.unit ? available : encoding.unit;
        from += unit;
        available -= unit;
        if (!WriteAll(out, "?", 1)) return false;
      } else if (error == EINVAL) {
        break;  // the rest of a character comes with the next block
      }
    }
    if (end) return true;
    std::memmove(input.get(), from, available);
    kept = available;
  }
}

}  // namespace dovetrax

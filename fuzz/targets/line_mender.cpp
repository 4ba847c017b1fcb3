// The mended-line reader against a model. The input makes a real VEK text
// (its bytes, the length of its name), takes a run of its lines as the body
// of a part, and says what a transport did to each line: nothing, blanks
// or tabs after it, a wrap at a blank (the blank dropped or left at the
// break), or damage (a character changed, a junk line put in, the line
// lost, the line cut where no blank is); and what guess of the run's place
// the mender gets. The model knows every line's true number. Then:
//
// - a line given out in a form it did not come in passes its check at the
//   number the mender gives it;
// - every line that came unchanged and checks at its true number is given
//   out as it came, in its order: no mend turns a passing line into
//   another, whatever else was done to the lines around it;
// - when the transport only padded and wrapped, the lines come out exactly
//   as written, as long as the mender can know where the run stands (a
//   true guess, or two lines of it).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_check.h"
#include "fuzz/targets/fuzz_targets.h"
#include "parts/line_mender.h"
#include "support/vek_text.h"
#include "vek/line_check.h"

namespace dovetrax::fuzz {

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  bool empty() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A line as the transport left it, and what the model knows of it.
struct Carried {
  std::string text;
  bool sound = false;  // an unchanged line of the text
  std::uint64_t number = 0;  // its true number, when sound
};

struct Given {
  std::string text;
  std::optional<std::uint64_t> number;
};

struct Collect : LineMender::Sink {
  explicit Collect(const LineMender*& mender) : mender_(mender) {}
  bool MendedLine(std::string_view line) override {
    lines.push_back(Given{std::string(line), mender_->last_number()});
    return true;
  }
  std::vector<Given> lines;

 private:
  const LineMender*& mender_;
};

// A mail client's wrap at `width`: at the last blank within it, which goes
// or stays at the end of the first piece; a word longer than the width is
// left whole.
std::vector<std::string> Wrapped(std::string line, std::size_t width, bool keep_blank) {
  std::vector<std::string> pieces;
  while (line.size() > width) {
    const std::size_t blank = line.rfind(' ', width);
    if (blank == std::string::npos || blank == 0) break;
    pieces.push_back(line.substr(0, keep_blank ? blank + 1 : blank));
    line = line.substr(blank + 1);
  }
  pieces.push_back(line);
  return pieces;
}

}  // namespace

void FuzzLineMender(const std::uint8_t* data, std::size_t size) {
  Bytes input(data, size);
  const std::size_t text_size = 1 + input.Next() % 64 * 13;
  const std::string name = std::string(5 + input.Next() % 60, 'n') + ".bin";
  std::string bytes(text_size, '\0');
  for (std::size_t i = 0; i < text_size; ++i) bytes[i] = static_cast<char>(data[i % (size == 0 ? 1 : size)] ^ i);
  const std::vector<std::string> text = testing::VekTextLines(bytes, name);
  const std::size_t first = input.Next() % text.size();
  const std::size_t count = 1 + input.Next() % (text.size() - first);
  const std::uint8_t guess_kind = input.Next() % 3;
  const std::uint64_t true_first = first + 1;
  const std::optional<std::uint64_t> guess =
      guess_kind == 0 ? std::nullopt
                      : std::optional<std::uint64_t>(guess_kind == 1 ? true_first : true_first + 1 + input.Next() % 100);

  std::vector<Carried> carried;
  bool only_padded_and_wrapped = true;
  for (std::size_t i = first; i < first + count; ++i) {
    const std::string& line = text[i];
    const std::uint64_t number = i + 1;
    const std::uint8_t op = input.empty() ? 0 : input.Next() % 16;
    if (op < 8) {
      carried.push_back(Carried{line, true, number});
    } else if (op < 10) {
      const std::uint8_t pad = input.Next();
      carried.push_back(Carried{line + std::string(1 + pad % 30, pad & 0x80 ? '\t' : ' '), false, number});
    } else if (op < 12) {
      const std::uint8_t how = input.Next();
      const std::vector<std::string> pieces = Wrapped(line, 40 + how % 60, how & 1);
      for (const std::string& piece : pieces) carried.push_back(Carried{piece, pieces.size() == 1, number});
    } else if (op == 12) {
      std::string changed = line;
      const std::size_t at = input.Next() % changed.size();
      const char c = static_cast<char>(input.Next());
      changed[at] = c;
      carried.push_back(Carried{changed, changed == line, number});
    } else if (op == 13) {
      std::string junk(input.Next() % 70, '\0');
      for (char& c : junk) c = static_cast<char>(input.Next());
      junk.erase(std::remove(junk.begin(), junk.end(), '\0'), junk.end());
      carried.push_back(Carried{junk, false, 0});
      carried.push_back(Carried{line, true, number});
    } else if (op == 14) {
      // The line is lost.
    } else {
      const std::size_t at = 1 + input.Next() % (line.size() > 1 ? line.size() - 1 : 1);
      carried.push_back(Carried{line.substr(0, at), false, number});
      if (at < line.size()) carried.push_back(Carried{line.substr(at), false, number});
    }
    if (op >= 12) only_padded_and_wrapped = false;
  }

  // The reader keeps no more of a line than a line text holds.
  for (Carried& line : carried) {
    if (line.text.size() > ShortText::kMaxLength) line.text.resize(ShortText::kMaxLength);
  }

  const LineMender* watched = nullptr;
  Collect out(watched);
  LineMender mender(out);
  watched = &mender;
  mender.StartPart(guess);
  for (const Carried& line : carried) FUZZ_CHECK(mender.Push(line.text));
  FUZZ_CHECK(mender.EndPart());

  std::set<std::string> came;
  for (const Carried& line : carried) came.insert(line.text);
  for (const Given& given : out.lines) {
    FUZZ_CHECK(given.text.size() <= ShortText::kMaxLength);
    if (came.count(given.text) > 0) continue;
    // A mended line: it checks where the mender puts it.
    FUZZ_CHECK(given.number.has_value());
    FUZZ_CHECK(vek::LineChecksAt(given.text, *given.number));
  }
  // Every sound line, in its order, as it came.
  std::size_t next = 0;
  for (const Carried& line : carried) {
    if (!line.sound || !vek::LineChecksAt(line.text, line.number)) continue;
    while (next < out.lines.size() && out.lines[next].text != line.text) ++next;
    FUZZ_CHECK(next < out.lines.size());
    ++next;
  }
  if (only_padded_and_wrapped && (guess_kind == 1 || count >= 2)) {
    FUZZ_CHECK(out.lines.size() == count);
    for (std::size_t i = 0; i < count && i < out.lines.size(); ++i) FUZZ_CHECK(out.lines[i].text == text[first + i]);
  }
}

}  // namespace dovetrax::fuzz

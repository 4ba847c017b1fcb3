// TextReader: lines up to CR, read out of one block buffer that is reused
// for the whole file. A line is copied straight from the buffer into the
// caller's text; nothing is allocated per line. One pass over the bytes
// finds both the CR and the Ctrl-Z that can end a line (and the LF, when
// any line end counts).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/files/descriptor_io.h"
#include "platform/files/file_open.h"
#include "platform/files/text_file.h"

namespace dovetrax {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFileMark = 26;
// The longest line a copy moves whole: what a line text holds.
constexpr std::size_t kLongestCopiedLine = 255;
constexpr std::size_t kReadBlockSize = 256 * 1024;

// The read buffer starts on a page boundary: the kernel copies into a
// buffer that is not 64-byte aligned several times more slowly.
struct alignas(4096) ReadBlock {
  char bytes[kReadBlockSize];
};

#if defined(__SSE2__)
// 0xFF in every byte of the 16 at `p` that is a CR or a Ctrl-Z (with `lf`,
// also an LF), 0 in the others.
template <bool lf>
__m128i StopHits(const char* p) {
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(kCarriageReturn)),
                              _mm_cmpeq_epi8(chunk, _mm_set1_epi8(kEndOfFileMark)));
  if constexpr (lf) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(kLineFeed)));
  return hits;
}
#endif

// The first CR or Ctrl-Z of bytes[0, count) (with `lf`, also the first
// LF), or nullptr.
template <bool lf>
const char* FindStop(const char* bytes, std::size_t count) {
  const char* p = bytes;
  const char* const end = bytes + count;
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    const int bits = _mm_movemask_epi8(StopHits<lf>(p));
    if (bits != 0) return p + __builtin_ctz(static_cast<unsigned>(bits));
  }
#endif
  for (; p != end; ++p) {
    if (*p == kCarriageReturn || *p == kEndOfFileMark || (lf && *p == kLineFeed)) return p;
  }
  return nullptr;
}

const char* FindLineStop(const char* bytes, std::size_t count, LineEnds ends) {
  return ends == LineEnds::kAny ? FindStop<true>(bytes, count) : FindStop<false>(bytes, count);
}

// How many of bytes[0, count) FindStop would stop at.
template <bool lf>
std::size_t CountStops(const char* bytes, std::size_t count) {
  std::size_t stops = 0;
  const char* p = bytes;
  const char* const end = bytes + count;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 16) {
    // Counted in byte-wide counters, emptied before any can pass 255.
    __m128i counts = zero;
    for (int round = 0; round < 255 && end - p >= 16; ++round, p += 16) {
      counts = _mm_sub_epi8(counts, StopHits<lf>(p));
    }
    const __m128i summed = _mm_sad_epu8(counts, zero);
    stops += static_cast<std::size_t>(_mm_cvtsi128_si64(summed)) +
             static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(summed, summed)));
  }
#endif
  for (; p != end; ++p) stops += *p == kCarriageReturn || *p == kEndOfFileMark || (lf && *p == kLineFeed);
  return stops;
}

std::size_t CountLineStops(const char* bytes, std::size_t count, LineEnds ends) {
  return ends == LineEnds::kAny ? CountStops<true>(bytes, count) : CountStops<false>(bytes, count);
}

// The most lines of one length that one look at them takes.
constexpr std::size_t kMostLinesLookedAt = 64;

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t kByteOrderMarkSize = 3;

}  // namespace

struct TextReader::Impl {
  int fd = -1;
  std::unique_ptr<ReadBlock> block{new ReadBlock};
  char* const buffer = block->bytes;
  std::size_t position = 0;  // next unread byte
  std::size_t filled = 0;    // bytes of the buffer that hold file data
  bool ended = false;        // the physical end, a Ctrl-Z or an error is behind us
  bool failed = false;
  LineEnds ends = LineEnds::kCarriageReturn;
  // Lone CRs of a run that no LF ended: each still ends an empty line.
  std::uint32_t pending_empty_lines = 0;
  // A file opened by name: what the open found, and how far it is read.
  std::optional<FileIdentity> identity;
  std::uint64_t size_at_open = 0;
  std::uint64_t read_so_far = 0;
  // What an adopted descriptor's closing is followed by.
  std::function<void()> after_close;

  bool Buffered() const { return position < filled; }

  // Reads the next block; false at the physical end or on an error.
  bool Refill() {
    position = filled = 0;
    if (ended || fd < 0) return false;
    const long got = ReadSome(fd, buffer, kReadBlockSize);
    if (got <= 0) {
      ended = true;
      failed = got < 0;
      return false;
    }
    filled = static_cast<std::size_t>(got);
    read_so_far += filled;
    // A regular file that gives fewer bytes than asked, all it had at the
    // open, is at its end: no read is spent to be told so.
    if (identity && filled < kReadBlockSize && read_so_far >= size_at_open) ended = true;
    return true;
  }

  bool AtEnd() {
    if (pending_empty_lines > 0) return false;
    if (!Buffered() && !Refill()) return true;
    if (buffer[position] == kEndOfFileMark) ended = true;
    return buffer[position] == kEndOfFileMark;
  }

  // Takes the CR that ends a line and the LF right after it, which may
  // stand in the next block.
  void ConsumeLineEnd() {
    ++position;
    if (!Buffered() && !Refill()) return;
    if (buffer[position] == kLineFeed) ++position;
  }

  // Any line end: after a CR, the run of CRs that follows it and an LF that
  // ends the run are one line end; without that LF each CR ends a line.
  void ConsumeAnyLineEnd() {
    if (buffer[position] == kLineFeed) {
      ++position;
      return;
    }
    std::uint32_t run = 0;
    while ((Buffered() || Refill()) && buffer[position] == kCarriageReturn) {
      ++position;
      ++run;
    }
    if ((Buffered() || Refill()) && buffer[position] == kLineFeed) {
      ++position;
    } else {
      pending_empty_lines = run - 1;
    }
  }

  void SkipByteOrderMark() {
    if (!Refill()) return;
    if (filled >= kByteOrderMarkSize && std::memcmp(buffer, kByteOrderMark, kByteOrderMarkSize) == 0) {
      position = kByteOrderMarkSize;
    }
  }

  void ReadLine(ShortText& line) {
    line.clear();
    if (pending_empty_lines > 0) {
      --pending_empty_lines;
      return;
    }
    while (Buffered() || Refill()) {
      const char* start = buffer + position;
      const std::size_t available = filled - position;
      const char* stop = FindLineStop(start, available, ends);
      const std::size_t length = stop ? static_cast<std::size_t>(stop - start) : available;
      line.append(std::string_view(start, length));  // keeps what fits
      position += length;
      if (!stop) continue;
      if (*stop == kEndOfFileMark) {
        ended = true;
      } else if (ends == LineEnds::kAny) {
        ConsumeAnyLineEnd();
      } else {
        ConsumeLineEnd();
      }
      return;
    }
  }

  // A line at the position that a copy may move whole: the bytes it takes
  // in the file with its line end, and the characters before that end.
  // None (0 bytes) when it must go through ReadLine.
  struct WholeLine {
    std::size_t bytes = 0;
    std::size_t length = 0;
    bool crlf() const { return bytes == length + 2; }
  };

  // CR LF, or with any line end also LF alone; a CR without its LF in the
  // block in hand, or a CR run, goes through ReadLine.
  WholeLine WholeLineAt(std::size_t at, int stop_before, std::size_t only_length) const {
    const std::size_t available = filled - at;
    const char* start = buffer + at;
    if (available == 0 || static_cast<unsigned char>(*start) == stop_before) return {};
    const std::size_t window = available < kLongestCopiedLine + 1 ? available : kLongestCopiedLine + 1;
    const char* stop = FindLineStop(start, window, ends);
    if (!stop) return {};
    const std::size_t length = static_cast<std::size_t>(stop - start);
    if (only_length != 0 && length != only_length) return {};
    if (*stop == kLineFeed) return {length + 1, length};
    if (*stop != kCarriageReturn || length + 1 >= available || stop[1] != kLineFeed) return {};
    return {length + 2, length};
  }

  // How many lines from the position, up to `most`, are `length`
  // characters each and end in CR LF, as WholeLineAt would take them one
  // by one: told by where their line ends stand, their first characters,
  // and a count of the line stops in them, which must be those ends alone.
  // They are looked at in groups that double while they pass, so that a
  // text of another shape costs hardly more than a look at one line.
  std::size_t SameLengthLines(std::size_t length, std::size_t most, int stop_before) const {
    const std::size_t stride = length + 2;
    const std::size_t ends_per_line = ends == LineEnds::kAny ? 2 : 1;
    std::size_t taken = 0;
    std::size_t group = 1;
    while (taken < most) {
      const std::size_t lines = group < most - taken ? group : most - taken;
      const char* const start = buffer + position + taken * stride;
      for (const char* line = start; line != start + lines * stride; line += stride) {
        if (static_cast<unsigned char>(line[0]) == stop_before || line[length] != kCarriageReturn ||
            line[length + 1] != kLineFeed) {
          return taken;
        }
      }
      if (CountLineStops(start, lines * stride, ends) != lines * ends_per_line) return taken;
      taken += lines;
      if (group < kMostLinesLookedAt) group *= 2;
    }
    return taken;
  }

  std::uint64_t CopyLines(LineSink& out, std::uint64_t max_lines, int stop_before, std::size_t only_length) {
    std::uint64_t copied = 0;
    if (pending_empty_lines > 0) return 0;
    while (copied < max_lines) {
      const std::size_t room = out.BlockRoom();
      // Lines of the one length asked for move without a search for each
      // one's end.
      if (only_length != 0 && only_length <= kLongestCopiedLine) {
        const std::size_t stride = only_length + 2;
        const std::uint64_t wanted = max_lines - copied;
        std::size_t most = (filled - position) / stride;
        if (room / stride < most) most = room / stride;
        if (wanted < most) most = static_cast<std::size_t>(wanted);
        if (const std::size_t lines = SameLengthLines(only_length, most, stop_before); lines > 0) {
          out.AppendLineBytes(buffer + position, lines * stride);
          position += lines * stride;
          copied += lines;
          continue;
        }
      }
      // A run of whole CR LF lines that fits in the writer's block goes in
      // one piece; a line that ends in LF alone goes on its own with CR LF.
      std::size_t run = 0;   // CR LF lines from the position, moved as they are
      std::size_t used = 0;  // what the lines taken fill of the block
      WholeLine next;
      while (copied < max_lines && (next = WholeLineAt(position + run, stop_before, only_length)).bytes != 0 &&
             used + next.length + 2 <= room) {
        if (next.crlf()) {
          run += next.bytes;
        } else {
          if (run > 0) out.AppendLineBytes(buffer + position, run);
          position += run;
          run = 0;
          out.AppendLine(buffer + position, next.length);
          position += next.bytes;
        }
        used += next.length + 2;
        ++copied;
      }
      if (run > 0) {
        out.AppendLineBytes(buffer + position, run);
        position += run;
      }
      if (used > 0) continue;
      if (next.bytes == 0) break;
      // A line that does not fit: WriteLine writes the block out first.
      const bool written = out.WriteLine(std::string_view(buffer + position, next.length));
      position += next.bytes;
      ++copied;
      if (!written) break;
    }
    return copied;
  }

  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (after_close) {
      const std::function<void()> then = std::move(after_close);
      after_close = nullptr;
      then();
    }
    position = filled = 0;
    ended = false;
    pending_empty_lines = 0;
    identity.reset();
  }

  bool Start(int opened, LineEnds line_ends, const struct stat* info = nullptr) {
    Close();
    failed = false;
    fd = opened;
    ends = line_ends;
    identity.reset();
    read_so_far = 0;
    if (fd < 0) return false;
    if (info) {
      identity = FileIdentity{static_cast<std::uint64_t>(info->st_dev), static_cast<std::uint64_t>(info->st_ino)};
      size_at_open = static_cast<std::uint64_t>(info->st_size);
    }
    // One read takes a small file whole: only a longer one is worth the
    // advice.
    if (!info || size_at_open > kReadBlockSize) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (ends == LineEnds::kAny) SkipByteOrderMark();
    return true;
  }
};

TextReader::TextReader() : impl_(std::make_unique<Impl>()) {}
TextReader::~TextReader() { impl_->Close(); }

bool TextReader::Open(const ShortText& name, LineEnds ends) {
  struct stat info;
  const int fd = OpenRegularFileForReading(name.str(), &info);
  return impl_->Start(fd, ends, fd >= 0 ? &info : nullptr);
}

std::optional<FileIdentity> TextReader::identity() const { return impl_->identity; }

bool TextReader::Adopt(int fd, LineEnds ends, std::function<void()> after_close) {
  if (!impl_->Start(fd, ends)) {
    if (after_close) after_close();
    return false;
  }
  impl_->after_close = std::move(after_close);
  return true;
}

bool TextReader::is_open() const { return impl_->fd >= 0; }
bool TextReader::AtEnd() { return impl_->AtEnd(); }
void TextReader::ReadLine(ShortText& line) { impl_->ReadLine(line); }
std::uint64_t TextReader::CopyLines(LineSink& out, std::uint64_t max_lines, int stop_before,
                                    std::size_t only_length) {
  return impl_->CopyLines(out, max_lines, stop_before, only_length);
}
std::string_view TextReader::Buffered() const {
  return std::string_view(impl_->buffer + impl_->position, impl_->filled - impl_->position);
}
bool TextReader::failed() const { return impl_->failed; }
void TextReader::Close() { impl_->Close(); }

}  // namespace dovetrax

// Text files read and written line by line, in large blocks, with no
// allocation per line.
//
// Reading: a line is the characters up to the next CR (13); only its first
// 255 characters are kept and the rest is skipped. The CR is consumed, and so
// is an LF that follows it directly; an LF alone is an ordinary character.
// The end is the physical end of the file or a byte 26 (Ctrl-Z); AtEnd() is
// asked before each line is read.
//
// A part file may come through a message system that changed its line ends:
// opened with LineEnds::kAny, a line also ends at an LF alone, and a run of
// CRs followed by an LF (CR CR LF, a CR LF text converted once more) is one
// line end; a UTF-8 byte order mark at the start of the file is skipped.
//
// Writing: the line's characters followed by CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_identity.h"
#include "text/short_text.h"

namespace dovetrax {

// The readers and the writer move data in blocks of this size.
inline constexpr std::size_t kTextBlockSize = 64 * 1024;

// Where a copy of lines goes: a text writer, or the held body of a part.
// Lines are written with CR LF after them.
class LineSink {
 public:
  virtual ~LineSink() = default;
  // False once a write has failed (and every later one too).
  virtual bool WriteLine(std::string_view line) = 0;
  // Bytes that AppendLineBytes takes now; 0 when nothing can be written.
  virtual std::size_t BlockRoom() const = 0;
  // Puts bytes that are whole lines with their CR LF in, as WriteLine of
  // each would; at most BlockRoom() of them.
  virtual void AppendLineBytes(const char* bytes, std::size_t size) = 0;
  // Puts one line in with CR LF after it, as WriteLine would; at most
  // BlockRoom() bytes with the CR LF.
  virtual void AppendLine(const char* bytes, std::size_t size) {
    AppendLineBytes(bytes, size);
    AppendLineBytes("\r\n", 2);
  }
  virtual bool failed() const = 0;
};

enum class LineEnds : std::uint8_t {
  kCarriageReturn,  // a line ends at CR (an LF right after it is taken too)
  kAny,             // also at LF alone and at CR CR LF; a leading BOM skipped
};

class TextReader {
 public:
  TextReader();
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens the file the name resolves to; false when it cannot be opened or
  // is not a regular file.
  bool Open(const ShortText& name, LineEnds ends = LineEnds::kCarriageReturn);
  // Reads from a file already open for reading (a scratch file, a pipe);
  // the reader closes it, and then calls `after_close` once.
  bool Adopt(int fd, LineEnds ends, std::function<void()> after_close = nullptr);
  bool is_open() const;
  // The file that Open opened, by device and inode; nothing for an adopted
  // descriptor or a closed reader.
  std::optional<FileIdentity> identity() const;
  // True at the physical end, at a Ctrl-Z, or after a read error.
  bool AtEnd();
  // Reads the next line into `line` (its capacity cuts it further).
  void ReadLine(ShortText& line);
  // Copies up to `max_lines` lines to `out` as ReadLine and WriteLine would,
  // one after the other, and returns how many it took; the writer's blocks
  // are written out at the same lines as by WriteLine. It takes only lines
  // of at most 255 characters that end in CR LF (with LineEnds::kAny also
  // in LF alone) inside the block in hand, hold no byte 26 and do not start
  // with `stop_before` (a byte value, or kNoStop), and, with `only_length`,
  // are exactly that many characters long; it stops before the first other
  // line: AtEnd() and ReadLine go on from there. It also stops after a line
  // whose write failed.
  static constexpr int kNoStop = -1;
  std::uint64_t CopyLines(LineSink& out, std::uint64_t max_lines, int stop_before = kNoStop,
                          std::size_t only_length = 0);
  // The bytes read ahead and not yet taken: right after an open with
  // LineEnds::kAny, the file's first block (after a byte order mark).
  std::string_view Buffered() const;
  // True when a read failed after the open.
  bool failed() const;
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class TextWriter final : public LineSink {
 public:
  TextWriter();
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Creates the file afresh (truncating one that exists). Neither this nor
  // OpenAppend follows a link.
  bool Create(const ShortText& name);
  // Opens an existing file for appending; when its last 128 bytes hold a
  // byte 26 the file is first cut at the first such byte. When no file of
  // that name exists it is created.
  bool OpenAppend(const ShortText& name);
  // Creates afresh the file at a path already resolved (folder_names.h),
  // with a single open.
  bool CreateResolved(const std::string& path);
  bool is_open() const;
  // True when the last Create or OpenAppend failed because a link stands in
  // the file's place; links are never written through.
  bool refused_link() const;
  // Buffered; false once a write has failed (and every later one too).
  bool WriteLine(std::string_view line) override;
  // Writes out what is buffered and closes; false when any write failed.
  bool Close();
  bool failed() const override;
  // Bytes that still fit in the block in hand without a write to the file;
  // 0 when the file is not open or a write has failed.
  std::size_t BlockRoom() const override;
  // Puts bytes that are whole lines with their CR LF into the block, as
  // WriteLine of each would; at most BlockRoom() of them.
  void AppendLineBytes(const char* bytes, std::size_t size) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A file read as raw bytes in blocks.
class RawReader {
 public:
  RawReader();
  ~RawReader();
  RawReader(const RawReader&) = delete;
  RawReader& operator=(const RawReader&) = delete;

  bool Open(const ShortText& name);
  std::uint64_t Size() const;
  // Bytes read into buffer: 0 at the end, -1 on an error.
  long Read(char* buffer, std::size_t capacity);
  // Back to the start, to read the file once more (also after its name has
  // gone); false on an error.
  bool Rewind();
  // Reads exactly `size` bytes from `offset`; false when they are not all
  // there or a read fails.
  bool ReadAt(std::uint64_t offset, char* buffer, std::size_t size);
  void Close();

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace dovetrax

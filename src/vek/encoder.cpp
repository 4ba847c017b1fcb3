// The encoding direction: a thread reads ahead and takes the CRC-32, body
// lines are written straight into output blocks, which another thread
// writes behind, and the header gets its CRC-32 at the end, when it is
// known (the header keeps its length, since the CRC-32 has a fixed width).
// See encoder.h.
#include "vek/encoder.h"

#include "platform/files/dos_names.h"
#include "vek/body_lines.h"
#include "vek/crc32.h"
#include "vek/file_io.h"
#include "vek/file_names.h"
#include "vek/name_escape.h"
#include "vek/output_buffer.h"
#include "vek/read_ahead.h"
#include "vek/text_totals.h"
#include "vek/vek_format.h"
#include "vek/write_behind.h"

namespace dovetrax::vek {

namespace {

constexpr std::size_t kOutputBlock = BodyTextSize(kEncodeBlock);

struct Encoding {
  std::uint64_t bytes = 0;
  std::uint64_t lines = 0;
  std::uint32_t crc = 0;
  int read_error = 0;
  int write_error = 0;
  TextTotals written;  // of the text as the writer wrote it, its first header too
};

std::string WithLineEnd(std::string line) {
  line += kLineEnd;
  return line;
}

// Writes the body lines of every block the reader gives; false when the
// output has failed.
bool EncodeBody(ReadAhead& reader, OutputBuffer& output, Encoding& done) {
  for (std::span<const std::uint8_t> block = reader.Next(); !block.empty(); block = reader.Next()) {
    auto* room = reinterpret_cast<char*>(output.Reserve(BodyTextSize(block.size())));
    if (room == nullptr) return false;
    output.Commit(EncodeBodyLines(block.data(), block.size(), done.lines, room));
    done.bytes += block.size();
    done.lines += BodyLineCount(block.size());
  }
  return true;
}

// The header (with a CRC-32 still to come), the body and the end line,
// written to `out`; true unless a write failed.
bool WriteText(int in, int out, const Header& header, Encoding& done) {
  ReadAhead reader(in, kEncodeBlock, [&done](const std::uint8_t* data, std::size_t size) {
    done.crc = Crc32(done.crc, data, size);
  });
  // Every block is summed on the writer's thread as it goes out.
  WriteBehind writer(out, kOutputBlock,
                     [&done](const std::uint8_t* data, std::size_t size) { done.written.Add(data, size); });
  OutputBuffer output(writer);
  const std::string header_line = WithLineEnd(*FormatHeaderLine(header));
  if (output.Append(header_line.data(), header_line.size()) && EncodeBody(reader, output, done)) {
    done.read_error = reader.error();
    const std::string end_line = WithLineEnd(FormatEndLine({done.lines, done.crc}));
    if (output.Append(end_line.data(), end_line.size())) output.Flush();
  }
  if (writer.Finish()) return true;
  done.write_error = writer.error();
  return false;
}

// The header written again with its CRC-32; the totals then count its
// bytes instead of those of the first one, which had the same length.
bool WriteFinalHeader(int out, Header header, std::uint32_t crc, TextTotals& totals, int& error) {
  const std::string first = WithLineEnd(*FormatHeaderLine(header));
  header.crc = crc;
  const std::string line = WithLineEnd(*FormatHeaderLine(header));
  TextTotals first_totals;
  first_totals.Add(first);
  TextTotals final_totals;
  final_totals.Add(line);
  totals.sum = totals.sum - first_totals.sum + final_totals.sum;
  return WriteAllAt(out, reinterpret_cast<const std::uint8_t*>(line.data()), line.size(), 0, error);
}

}  // namespace

Outcome EncodeFile(int fd, const std::string& path) {
  const Existing source = LookUp(fd);
  const std::string shown_path = PrintableName(path);
  const std::string target = ResolveName(VekNameFor(path));
  const std::string shown_target = PrintableName(target);
  const Existing old = LookUp(target);
  if (old.exists && old.device == source.device && old.inode == source.inode) {
    return Outcome::Failure(shown_target + " would replace the file it is made from");
  }
  const Header header{source.size, 0, std::string(LastComponent(path))};
  if (!FormatHeaderLine(header)) {
    return Outcome::Failure("the name " + PrintableName(header.name) +
                            " is too long to record in a VEK header");
  }
  int error = 0;
  TempFile temp;
  if (!temp.CreateText(error)) {
    return Outcome::Failure("cannot create a file in the current directory: " + ErrorText(error));
  }

  Encoding done;
  const bool written = WriteText(fd, temp.fd(), header, done);
  if (done.read_error != 0) {
    return Outcome::Failure("cannot read " + shown_path + ": " + ErrorText(done.read_error));
  }
  if (written && done.bytes != source.size) {
    return Outcome::Failure(shown_path + " changed while it was read");
  }
  error = done.write_error;
  if (!written || !WriteFinalHeader(temp.fd(), header, done.crc, done.written, error) ||
      !temp.PlaceReplacing(target, error)) {
    return Outcome::Failure("cannot write " + shown_target + ": " + ErrorText(error));
  }
  Outcome outcome = Outcome::Success("wrote " + shown_target + " (" + std::to_string(done.lines + 2) + " lines)");
  outcome.written = done.written;
  return outcome;
}

}  // namespace dovetrax::vek

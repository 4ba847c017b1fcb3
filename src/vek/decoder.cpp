// The decoding direction: the header gives the restored name and what to
// check, the text decoder verifies and decodes while a thread reads ahead
// and another writes behind, and the result is put in place without
// replacing anything. See decoder.h.
#include "vek/decoder.h"

#include <span>
#include <vector>

#include "vek/block_stream.h"
#include "vek/crc32.h"
#include "vek/file_io.h"
#include "vek/file_names.h"
#include "vek/line_reader.h"
#include "vek/name_escape.h"
#include "vek/read_ahead.h"
#include "vek/text_decoder.h"
#include "vek/write_behind.h"

namespace dovetrax::vek {

namespace {

std::string AlreadyThere(const std::string& shown) {
  return shown + " exists with different content and is left as it is";
}

// Puts the verified temporary file under `name`, or accepts an existing
// file with the same bytes.
Outcome Place(TempFile& temp, const std::string& name, std::uint64_t size) {
  const std::string shown = PrintableName(name);
  int error = 0;
  switch (temp.PlaceWithoutReplacing(name, error)) {
    case TempFile::Placement::kPlaced:
      return Outcome::Restored("restored " + shown + " (" + std::to_string(size) + " bytes)", name);
    case TempFile::Placement::kFailed:
      return Outcome::Failure("cannot write " + shown + ": " + ErrorText(error));
    case TempFile::Placement::kExists:
      break;
  }
  switch (CompareFiles(name, temp.fd(), error)) {
    case Sameness::kSame:
      return Outcome::Restored(shown + " is already here with the same content", name);
    case Sameness::kDifferent:
      return Outcome::Failure(AlreadyThere(shown));
    case Sameness::kFailed:
      break;
  }
  return Outcome::Failure("cannot compare with the existing " + shown + ": " + ErrorText(error));
}

// Decodes the lines after the header into `out`, taking the CRC-32 of
// what is written on the writing thread. Success carries no message; a
// failure names the damaged lines.
Outcome DecodeBody(LineReader& lines, const ReadAhead& reader, const Header& header, int out,
                   const std::string& shown_path, const std::string& shown_name) {
  std::uint32_t crc = 0;
  WriteBehind writer(out, kDecodeOutputBlock,
                     [&crc](const std::uint8_t* data, std::size_t size) {
                       crc = Crc32(crc, data, size);
                     });
  TextDecoder decoder(header, writer);
  TakeAllLines(lines, decoder);
  decoder.FlushOutput();
  if (reader.error() != 0) {
    return Outcome::Failure("cannot read " + shown_path + ": " + ErrorText(reader.error()));
  }
  int error = 0;
  if (!writer.Finish()) error = writer.error();
  if (error != 0) {
    return Outcome::Failure("cannot write " + shown_name + ": " + ErrorText(error));
  }
  const std::string problem = decoder.Verdict(crc);
  if (!problem.empty()) {
    Outcome failure = Outcome::Failure(shown_path + ": " + problem);
    failure.damaged = decoder.damage().ranges();
    return failure;
  }
  return Outcome::Success("");
}

// The header line of the text, or the failure that says why there is none.
std::optional<Header> ReadHeader(LineReader& lines, const ReadAhead& reader, const std::string& shown_path,
                                 Outcome& failure) {
  std::string_view line;
  bool too_long = false;
  const bool got_line = lines.Next(line, too_long);
  if (!got_line && reader.error() != 0) {
    failure = Outcome::Failure("cannot read " + shown_path + ": " + ErrorText(reader.error()));
    return std::nullopt;
  }
  std::optional<Header> header = got_line && !too_long ? ParseHeaderLine(line) : std::optional<Header>();
  if (!header) {
    failure = Outcome::Failure(shown_path + ": line 1, the header, is damaged");
    failure.damaged.push_back(LineRange{1, 1});
  }
  return header;
}

}  // namespace

Outcome DecodeFile(int fd, const std::string& path) {
  const std::string shown_path = PrintableName(path);
  ReadAhead reader(fd, kDecodeBlock);
  LineReader lines(reader);
  Outcome failure;
  const std::optional<Header> header = ReadHeader(lines, reader, shown_path, failure);
  if (!header) return failure;

  const RestoredName restored = RestoredNameFor(header->name);
  if (restored.name.empty()) {
    return Outcome::Failure(shown_path + ": the recorded name " + PrintableName(header->name) +
                            " is refused: " + restored.refusal);
  }
  const std::string shown_name = PrintableName(restored.name);
  const Existing existing = LookUp(restored.name);
  if (existing.exists && (!existing.regular || existing.size != header->size)) {
    return Outcome::Failure(AlreadyThere(shown_name));
  }
  int error = 0;
  TempFile temp;
  if (!temp.Create(error)) {
    return Outcome::Failure("cannot create a file in the current directory: " + ErrorText(error));
  }
  const Outcome body = DecodeBody(lines, reader, *header, temp.fd(), shown_path, shown_name);
  if (!body.ok) return body;
  return Place(temp, restored.name, header->size);
}

namespace {

// A sink that writes nothing and only takes the CRC-32 of what it is given.
class CrcSink : public BlockSink {
 public:
  std::span<std::uint8_t> Acquire() override { return block_; }
  void Submit(std::size_t used) override {
    crc_ = Crc32(crc_, block_.data(), used);
  }
  std::uint32_t crc() const { return crc_; }

 private:
  std::vector<std::uint8_t> block_ = std::vector<std::uint8_t>(kDecodeOutputBlock);
  std::uint32_t crc_ = 0;
};

}  // namespace

Outcome CheckText(int fd, const std::string& path) {
  const std::string shown_path = PrintableName(path);
  ReadAhead reader(fd, kDecodeBlock);
  LineReader lines(reader);
  Outcome failure;
  const std::optional<Header> header = ReadHeader(lines, reader, shown_path, failure);
  if (!header) return failure;
  CrcSink sink;
  TextDecoder decoder(*header, sink);
  TakeAllLines(lines, decoder);
  decoder.FlushOutput();
  if (reader.error() != 0) {
    return Outcome::Failure("cannot read " + shown_path + ": " + ErrorText(reader.error()));
  }
  const std::string problem = decoder.Verdict(sink.crc());
  if (!problem.empty()) {
    Outcome damaged = Outcome::Failure(shown_path + ": " + problem);
    damaged.damaged = decoder.damage().ranges();
    return damaged;
  }
  return Outcome::Success(shown_path + " is sound: " + PrintableName(header->name) + ", " +
                          std::to_string(header->size) + " bytes");
}

}  // namespace dovetrax::vek

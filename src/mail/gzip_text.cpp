// Gzip data through zlib's inflate; see gzip_text.h.
#include "mail/gzip_text.h"

#include <zlib.h>

#include <memory>

#include "platform/files/descriptor_io.h"

namespace dovetrax {

namespace {

constexpr std::size_t kBlock = 64 * 1024;
// zlib's largest window, and the flag that makes it read a gzip header.
constexpr int kGzipWindow = 15 + 16;

struct Inflater {
  z_stream stream{};
  bool open = false;
  Inflater() { open = inflateInit2(&stream, kGzipWindow) == Z_OK; }
  ~Inflater() {
    if (open) inflateEnd(&stream);
  }
};

}  // namespace

GunzipOutcome Gunzip(int in, int out) {
  Inflater inflater;
  if (!inflater.open) return GunzipOutcome::kWriteFailed;
  z_stream& z = inflater.stream;
  const auto input = std::make_unique<unsigned char[]>(kBlock);
  const auto output = std::make_unique<unsigned char[]>(kBlock);
  bool member_ended = false;  // the last member read ended where it should
  while (true) {
    const long got = ReadSome(in, reinterpret_cast<char*>(input.get()), kBlock);
    if (got < 0) return GunzipOutcome::kWriteFailed;
    if (got == 0) return member_ended ? GunzipOutcome::kWhole : GunzipOutcome::kDamaged;
    z.next_in = input.get();
    z.avail_in = static_cast<uInt>(got);
    while (z.avail_in > 0) {
      z.next_out = output.get();
      z.avail_out = kBlock;
      const uInt waiting = z.avail_in;
      const int status = inflate(&z, Z_NO_FLUSH);
      const std::size_t produced = kBlock - z.avail_out;
      if (produced == 0 && z.avail_in == waiting && status != Z_STREAM_END) return GunzipOutcome::kDamaged;
      if (produced > 0 && !WriteAll(out, output.get(), produced)) return GunzipOutcome::kWriteFailed;
      if (status == Z_STREAM_END) {
        // Another member may follow, as gzip writes for files joined.
        member_ended = true;
        if (inflateReset(&z) != Z_OK) return GunzipOutcome::kDamaged;
        continue;
      }
      if (status != Z_OK && status != Z_BUF_ERROR) return GunzipOutcome::kDamaged;
      member_ended = false;
    }
  }
}

}  // namespace dovetrax

// The block output stream as a GMime stream class; see block_output_stream.h.
#include "mail/mime/block_output_stream.h"

#include <algorithm>
#include <cstring>

#include "mail/mime/stream_methods.h"
#include "platform/files/descriptor_io.h"

namespace dovetrax {

namespace {

// Gathers writes in one block and passes it to WriteAll when more bytes come than it has room for,
// and on flush, close and finalize. A failed write sets a flag that is not cleared again, and
// later writes and flushes return -1. Finalize has no way to report its last write, so a caller
// that must know whether everything went out has to flush first.
constexpr std::size_t kOutputBlock = 256 * 1024;

struct BlockOutput {
  GMimeStream parent;
  int fd;
  char* block;
  std::size_t used;
  gboolean failed;
};

struct BlockOutputClass {
  GMimeStreamClass parent_class;
};

G_DEFINE_TYPE(BlockOutput, block_output, GMIME_TYPE_STREAM)

BlockOutput* Of(GMimeStream* stream) { return reinterpret_cast<BlockOutput*>(stream); }

// The block begun goes out; false once a write has failed.
bool WriteBlock(BlockOutput* out) {
  // After a failure the block is dropped unwritten; used goes back to 0 either way, so the next
  // bytes have room.
  if (!out->failed && out->used > 0 && !WriteAll(out->fd, out->block, out->used)) out->failed = TRUE;
  out->used = 0;
  return !out->failed;
}

ssize_t StreamWrite(GMimeStream* stream, const char* bytes, std::size_t size) {
  BlockOutput* out = Of(stream);
  // With 262000 bytes held, a write of 1000 puts 144 into the block, writes it out and starts the
  // next with 856. A block that is exactly full waits for the next write or a flush.
  for (std::size_t left = size; left > 0;) {
    if (out->used == kOutputBlock && !WriteBlock(out)) return -1;
    const std::size_t piece = std::min(left, kOutputBlock - out->used);
    std::memcpy(out->block + out->used, bytes, piece);
    out->used += piece;
    bytes += piece;
    left -= piece;
  }
  // Catches a failure from an earlier flush, when the bytes fit the emptied block and the loop had
  // nothing to write out.
  if (out->failed) return -1;
  stream->position += static_cast<gint64>(size);
  return static_cast<ssize_t>(size);
}

ssize_t StreamRead(GMimeStream*, char*, std::size_t) { return -1; }
int StreamFlush(GMimeStream* stream) { return WriteBlock(Of(stream)) ? 0 : -1; }
int StreamClose(GMimeStream* stream) { return StreamFlush(stream); }
gboolean StreamEos(GMimeStream*) { return FALSE; }
int StreamReset(GMimeStream*) { return -1; }
gint64 StreamSeek(GMimeStream*, gint64, GMimeSeekWhence) { return -1; }
gint64 StreamTell(GMimeStream* stream) { return stream->position; }
gint64 StreamLength(GMimeStream*) { return -1; }
GMimeStream* StreamSubstream(GMimeStream*, gint64, gint64) { return nullptr; }

void Finalize(GObject* object) {
  BlockOutput* out = reinterpret_cast<BlockOutput*>(object);
  WriteBlock(out);
  g_free(out->block);
  G_OBJECT_CLASS(block_output_parent_class)->finalize(object);
}

void block_output_class_init(BlockOutputClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  SetStreamMethods(GMIME_STREAM_CLASS(klass), {StreamRead, StreamWrite, StreamFlush, StreamClose, StreamEos, StreamReset,
                                               StreamSeek, StreamTell, StreamLength, StreamSubstream});
}

void block_output_init(BlockOutput* out) {
  out->fd = -1;
  out->block = static_cast<char*>(g_malloc(kOutputBlock));
  out->used = 0;
  out->failed = FALSE;
}

}  // namespace

GMimeStream* NewBlockOutputStream(int fd) {
  auto* out = static_cast<BlockOutput*>(g_object_new(block_output_get_type(), nullptr));
  out->fd = fd;
  g_mime_stream_construct(GMIME_STREAM(out), 0, -1);
  return GMIME_STREAM(out);
}

}  // namespace dovetrax

// The block input stream as a GMime stream class; see block_input_stream.h.
#include "mail/mime/block_input_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "mail/mime/stream_methods.h"

namespace dovetrax {

namespace {

// Serves GMime's reads from a block of the file held in memory, filled by pread when the position
// falls outside it. The position and the bounds live in the GMimeStream part as file offsets, and
// the descriptor's own offset is not moved, so a stream and the pieces cut from it share a
// descriptor while each keeps its own block and position. New sets descriptor, capacity and bounds
// before the first read. Finalize frees the block and leaves the descriptor alone, so its owner
// must keep it open while such a stream is still read.
constexpr std::size_t kWholeBlock = 256 * 1024;
constexpr std::size_t kPieceBlock = 64 * 1024;

// The parent must stay the first member, as GObject and Of cast between the two pointers. The
// first block_used bytes of the block mirror the file from block_start on.
struct BlockInput {
  GMimeStream parent;
  int fd;
  char* block;
  std::size_t capacity;
  gint64 block_start;  // the file offset of block[0]
  std::size_t block_used;
};

struct BlockInputClass {
  GMimeStreamClass parent_class;
};

G_DEFINE_TYPE(BlockInput, block_input, GMIME_TYPE_STREAM)

BlockInput* Of(GMimeStream* stream) { return reinterpret_cast<BlockInput*>(stream); }

gint64 FileSize(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 ? static_cast<gint64>(info.st_size) : -1;
}

// A bound_end of -1 means no fixed end, so the file's size is asked for anew at each call; -1
// comes back when fstat fails.
gint64 EndOf(GMimeStream* stream) {
  return stream->bound_end != -1 ? stream->bound_end : FileSize(Of(stream)->fd);
}

// The block holds the bytes from the position on; false at the end or on
// an error.
bool Fill(BlockInput* in, gint64 position) {
  // Allocated at the first read, so a piece that is cut out but not read costs no block.
  if (in->block == nullptr) in->block = static_cast<char*>(g_malloc(in->capacity));
  ssize_t got;
  do {
    got = ::pread(in->fd, in->block, in->capacity, static_cast<off_t>(position));
  } while (got < 0 && errno == EINTR);
  in->block_start = position;
  in->block_used = got > 0 ? static_cast<std::size_t>(got) : 0;
  return got > 0;
}

// May give fewer bytes than asked, as one call serves from one block: at position 262000, with
// 262144 bytes held from offset 0, a request for 4096 gives 144, and the next call refills at
// 262144.
ssize_t StreamRead(GMimeStream* stream, char* bytes, std::size_t size) {
  BlockInput* in = Of(stream);
  if (stream->bound_end != -1) {
    if (stream->position >= stream->bound_end) return 0;
    size = static_cast<std::size_t>(std::min<gint64>(static_cast<gint64>(size), stream->bound_end - stream->position));
  }
  const gint64 at = stream->position;
  if (at < in->block_start || at >= in->block_start + static_cast<gint64>(in->block_used)) {
    if (!Fill(in, at)) return 0;
  }
  const std::size_t offset = static_cast<std::size_t>(at - in->block_start);
  const std::size_t piece = std::min(size, in->block_used - offset);
  std::memcpy(bytes, in->block + offset, piece);
  stream->position += static_cast<gint64>(piece);
  return static_cast<ssize_t>(piece);
}

ssize_t StreamWrite(GMimeStream*, const char*, std::size_t) { return -1; }
int StreamFlush(GMimeStream*) { return 0; }
int StreamClose(GMimeStream*) { return 0; }

gboolean StreamEos(GMimeStream* stream) {
  const gint64 end = EndOf(stream);
  return end == -1 || stream->position >= end;
}

int StreamReset(GMimeStream* stream) {
  stream->position = stream->bound_start;
  return 0;
}

gint64 StreamSeek(GMimeStream* stream, gint64 offset, GMimeSeekWhence whence) {
  gint64 real = offset;
  switch (whence) {
    case GMIME_STREAM_SEEK_SET:
      real = stream->bound_start + offset;
      break;
    case GMIME_STREAM_SEEK_CUR:
      real = stream->position + offset;
      break;
    case GMIME_STREAM_SEEK_END: {
      const gint64 end = EndOf(stream);
      if (end == -1) return -1;
      real = end + offset;
      break;
    }
  }
  // A refused seek leaves the position as it was. Without a bound_end a position past the file's
  // end is accepted, and a read there gives 0.
  if (real < stream->bound_start || (stream->bound_end != -1 && real > stream->bound_end)) return -1;
  stream->position = real;
  return real;
}

gint64 StreamTell(GMimeStream* stream) { return stream->position; }

gint64 StreamLength(GMimeStream* stream) {
  const gint64 end = EndOf(stream);
  return end == -1 ? -1 : end - stream->bound_start;
}

GMimeStream* New(int fd, std::size_t capacity, gint64 start, gint64 end) {
  auto* in = static_cast<BlockInput*>(g_object_new(block_input_get_type(), nullptr));
  in->fd = fd;
  in->capacity = capacity;
  g_mime_stream_construct(GMIME_STREAM(in), start, end);
  return GMIME_STREAM(in);
}

// A piece of the file reads it by its own block, sized to the piece.
GMimeStream* StreamSubstream(GMimeStream* stream, gint64 start, gint64 end) {
  std::size_t capacity = kPieceBlock;
  // A piece from 1000 to 3000 gets a block of 2000 bytes; one with no end keeps the full 64 KiB.
  if (end != -1 && end > start) capacity = static_cast<std::size_t>(std::min<gint64>(end - start, kPieceBlock));
  return New(Of(stream)->fd, capacity, start, end);
}

void Finalize(GObject* object) {
  g_free(reinterpret_cast<BlockInput*>(object)->block);
  G_OBJECT_CLASS(block_input_parent_class)->finalize(object);
}

void block_input_class_init(BlockInputClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  SetStreamMethods(GMIME_STREAM_CLASS(klass), {StreamRead, StreamWrite, StreamFlush, StreamClose, StreamEos, StreamReset,
                                               StreamSeek, StreamTell, StreamLength, StreamSubstream});
}

void block_input_init(BlockInput* in) {
  in->fd = -1;
  in->block = nullptr;
  in->capacity = kWholeBlock;
  in->block_start = 0;
  in->block_used = 0;
}

}  // namespace

GMimeStream* NewBlockInputStream(int fd) {
  const off_t start = ::lseek(fd, 0, SEEK_CUR);
  return New(fd, kWholeBlock, start < 0 ? 0 : static_cast<gint64>(start), -1);
}

}  // namespace dovetrax

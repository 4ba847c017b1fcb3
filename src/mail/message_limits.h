// What the mail reader holds of one message is kept small whatever the
// message says: the messages pass through a copy that leaves out what lies
// beyond fixed limits before the parser sees them, so that no header, no
// count of header fields and no number or nesting of MIME parts makes the
// parser hold more than a few megabytes. What is left out is counted, for
// a note; a message that keeps within the limits is copied byte for byte.
//
// The copy knows only what it must to count: header blocks (a message's,
// each MIME part's after its boundary line, a forwarded message's after
// its part's header), the boundaries that Content-Type fields declare, and
// in a mailbox the "From " line that begins each message. Passing the
// headers, it also tells which messages ask for MIME decoding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dovetrax {

struct MessageLimits {
  // A header field with its continuation lines; the rest of it is left out.
  static constexpr std::size_t kLongestField = 64 * 1024;
  // Fields of one header block; later ones are left out.
  static constexpr std::size_t kMostFields = 1000;
  // Header bytes of one message, all its blocks together; later fields are
  // left out.
  static constexpr std::uint64_t kMostHeaderBytes = 4u << 20;
  // Header blocks of one message (its parts and forwarded messages), and
  // the multipart boundaries and forwarded messages it declares (which
  // bound how deep parts nest): beyond any of them the rest of the message
  // is left out.
  static constexpr std::size_t kMostBlocks = 4096;
  static constexpr std::size_t kMostBoundaries = 64;
  static constexpr std::size_t kMostForwarded = 64;
};

// What a copy left out.
struct PassedOver {
  std::uint64_t fields_cut = 0;      // long fields, cut at kLongestField
  std::uint64_t fields_left = 0;     // fields beyond a block's or a message's share
  std::uint64_t messages_cut = 0;    // messages whose rest was left out
  bool any() const { return fields_cut + fields_left + messages_cut > 0; }
};

// How many messages a copy passed, and how many of them ask for MIME
// decoding; the others are read as they lie (plain_message.h).
struct MessageCount {
  std::uint64_t messages = 0;
  std::uint64_t to_decode = 0;
};

// Copies the messages of the file open as `in` (from its offset; a byte
// order mark at the start is dropped) to `out` within the limits, and
// counts what it left out; a `mailbox` holds messages behind "From "
// lines, any other file one message. With `out` -1 nothing is written: what
// a copy would leave out is only counted. False when reading or writing
// failed. `count`, when given, tells of the messages passed.
bool CopyWithinLimits(int in, bool mailbox, int out, PassedOver& passed, MessageCount* count = nullptr);

}  // namespace dovetrax

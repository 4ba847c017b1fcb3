// TextFeed: a pipe and a thread; see text_feed.h.
#include "platform/files/text_feed.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <new>
#include <system_error>

namespace dovetrax {

namespace {
constexpr int kPipeBytes = 1024 * 1024;
}  // namespace

std::shared_ptr<TextFeed> TextFeed::Start(std::function<void(int fd)> write) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  // A larger pipe lets the writer run ahead of the reader (where the
  // system allows it): fewer turns between the two threads.
  ::fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);
  std::shared_ptr<TextFeed> feed(new TextFeed);
  feed->read_end_ = ends[0];
  const int write_end = ends[1];
  try {
    feed->thread_ = std::thread([write = std::move(write), write_end] {
      // Signals go to the program's own thread; a write to a closed pipe
      // fails instead of ending the program.
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, nullptr);
      try {
        write(write_end);
      } catch (const std::bad_alloc&) {
        // The text ends where memory did: what was written stands.
      }
      ::close(write_end);
    });
  } catch (const std::system_error&) {
    ::close(ends[0]);
    ::close(write_end);
    return nullptr;
  }
  return feed;
}

TextFeed::~TextFeed() { Join(); }

void TextFeed::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace dovetrax

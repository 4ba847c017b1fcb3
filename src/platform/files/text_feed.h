// A text that a function writes, on a thread of its own, into a pipe whose
// other end the caller reads: the text is taken as it is made and never
// lies in a file. Once the reader closes its end, the writer's next write
// fails (the thread takes no signal, SIGPIPE included) and it ends.
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace dovetrax {

class TextFeed {
 public:
  // Starts `write` with the pipe's writing end, which is closed when it
  // returns; null when no pipe or thread can be had.
  static std::shared_ptr<TextFeed> Start(std::function<void(int fd)> write);
  ~TextFeed();
  TextFeed(const TextFeed&) = delete;
  TextFeed& operator=(const TextFeed&) = delete;

  // The pipe's reading end; its closing is the caller's.
  int read_end() const { return read_end_; }
  // Waits for the writer to end: only once the reading end is read to its
  // end or closed.
  void Join();

 private:
  TextFeed() = default;

  std::thread thread_;
  int read_end_ = -1;
};

}  // namespace dovetrax

// Writes the parity parts of a split whose cut followed the converter, on a
// few threads beside the trailers, while the job tells the parts one by
// one in order. The groups whose parity was made beside the cut are
// written as they stand; every other group is made here from NAME.VEK,
// its bodies read where the text's layout puts them, and written at once,
// so that no more than a few groups' parity is held at a time. A group's
// parity parts are written by one thread, in their order; the groups are
// taken in turn.
//
// The threads share only what the lock guards (each part's outcome, the
// next piece of work to take) and what is only read while they run (the
// setting, the encoder made beside the cut, NAME.VEK read by offset); each
// owns the encoder, the buffer and the file it works on. NAME.VEK is
// closed by the thread that reads it last, so that its blocks go back
// beside the job, and the parity made beside the cut goes once its parts
// are written. A part written and not kept goes when the writer does.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "parity/parity_encoder.h"
#include "parity/parity_layout.h"
#include "parity/parity_part_format.h"
#include "platform/files/folder_names.h"
#include "platform/files/text_file.h"
#include "text/short_text.h"

namespace dovetrax {

class ParityPartWriter {
 public:
  enum class Outcome { kPending, kWritten, kRefusedLink, kWriteFailed, kUnreadable, kOutOfMemory };

  struct Setting {
    ParityFraming framing;
    ParityLayout layout;
    ShortText stem;
    // The groups made whole beside the cut (those it Makes), or nothing;
    // it goes once their parts are written.
    std::unique_ptr<ParityEncoder> made;
    // NAME.VEK, for the other groups (closed once they are read), and
    // where the body of data part i begins (i = N + 1: the text's end).
    std::unique_ptr<RawReader> text;
    std::function<std::uint64_t(std::uint32_t)> body_start;
    // Bytes of parity the threads may hold at once, besides `made`.
    std::uint64_t budget = 0;
    // The folder as the job read it, looked at only while the writer is
    // made: each part's name is spelled as it resolves there, so that the
    // threads creating parts side by side never read the folder again (its
    // time moves with every part they create). Nothing: the names as given.
    const FolderNames* folder = nullptr;
  };

  // Starts writing; every setting must outlive the writer.
  explicit ParityPartWriter(Setting setting);
  ParityPartWriter(const ParityPartWriter&) = delete;
  ParityPartWriter& operator=(const ParityPartWriter&) = delete;
  // Stops the threads and deletes every part written that is not kept.
  ~ParityPartWriter();

  // Waits until parity part j is written or has failed.
  Outcome WaitForPart(std::uint32_t parity_part);
  // Parts 1 to `parity_part` stay when the writer goes.
  void Keep(std::uint32_t parity_part);

 private:
  // The parity parts of one group that are made and written together.
  struct Work {
    std::uint32_t group = 0;
    std::vector<std::uint32_t> parts;
    bool made = false;  // beside the cut
  };

  void PlanWork();
  void Run() noexcept;
  void Do(const Work& work);
  Outcome Make(const Work& work, std::unique_ptr<ParityEncoder>& encoder);
  Outcome Write(const ParityEncoder& encoder, std::uint32_t group, std::uint32_t parity_part);
  void Tell(const std::vector<std::uint32_t>& parts, Outcome outcome);

  Setting setting_;  // but for `made` and `text`, only read while the threads run
  std::vector<Work> work_;  // fixed before the threads start
  std::vector<std::string> paths_;  // by parity part, fixed before the threads start
  std::atomic<std::size_t> next_work_{0};
  // The pieces of work that read NAME.VEK, and those made beside the cut,
  // not yet done: the one that ends the last of either closes NAME.VEK or
  // lets the parity made beside the cut go. Only those pieces touch them.
  std::atomic<std::size_t> reads_left_{0};
  std::atomic<std::size_t> made_left_{0};
  std::atomic<bool> stop_{false};

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Outcome> outcomes_;  // by parity part
  std::vector<std::uint8_t> made_;  // by parity part: the file was created
  std::uint32_t kept_ = 0;
  unsigned running_ = 0;  // threads not yet done

  // Started last and joined first: everything above outlives them.
  std::vector<std::thread> threads_;
};

}  // namespace dovetrax

// The parity parts written beside the trailers; see parity_part_writer.h.
#include "jobs/parity_part_writer.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/files/file_delete.h"

namespace dovetrax {

namespace {

// Threads that make and write the parity parts.
constexpr unsigned kThreads = 3;

}  // namespace

// Parts count from 1, so the vectors by parity part have one entry more: 5 parts give 6 entries,
// and entry 0 goes unused. They get their size before a thread starts, because the threads index
// them without growing them.
ParityPartWriter::ParityPartWriter(Setting setting) : setting_(std::move(setting)) {
  const std::uint32_t parts = ParityParts(setting_.layout);
  outcomes_.assign(std::size_t{parts} + 1, Outcome::kPending);
  made_.assign(std::size_t{parts} + 1, 0);
  paths_.resize(std::size_t{parts} + 1);
  for (std::uint32_t j = 1; j <= parts; ++j) {
    const ShortText name = ParityFileName(setting_.stem, j);
    paths_[j] = setting_.folder != nullptr ? setting_.folder->Resolve(name.view()) : name.str();
  }
  PlanWork();
  const std::size_t threads = std::min<std::size_t>(kThreads, work_.size());
  try {
    threads_.reserve(threads);
    while (threads_.size() < threads) {
      {
        // The thread is counted before it starts. Counted afterwards, it could finish first and
        // subtract from an unsigned zero.
        std::lock_guard<std::mutex> lock(mutex_);
        ++running_;
      }
      try {
        threads_.emplace_back([this] { Run(); });
      } catch (...) {
        // No thread came of it, so its count is taken back; left in, running_ would never reach
        // zero and WaitForPart could wait for ever. The threads started before it go on and share
        // all the work.
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
        throw;
      }
    }
  } catch (const std::system_error&) {
    // As many threads as could be had.
  } catch (const std::bad_alloc&) {
  }
  if (threads_.empty()) {
    // No thread: the parts are made and written here, before any is told.
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++running_;
    }
    Run();
  }
}

ParityPartWriter::~ParityPartWriter() {
  // The flag is looked at between pieces of work, between bodies read and between parts written,
  // so a part being written is finished before its thread joins. The files are deleted after the
  // joins, when no thread can create another. After Keep(3) with 5 parts created, parts 4 and 5
  // go.
  stop_.store(true, std::memory_order_relaxed);
  for (std::thread& thread : threads_) thread.join();
  for (std::uint32_t j = kept_ + 1; j < made_.size(); ++j) {
    if (made_[j] != 0) DeleteFile(ParityFileName(setting_.stem, j));
  }
}

// Each group made beside the cut is one piece of work, those first; every
// other group is made in runs of its parts whose stripes fit a thread's
// share of the budget.
void ParityPartWriter::PlanWork() {
  const ParityLayout& layout = setting_.layout;
  const std::uint64_t share = setting_.budget / kThreads;
  const std::uint64_t width = StripeLength(layout);
  std::vector<Work> later;
  for (std::uint32_t g = 1; g <= layout.groups; ++g) {
    const std::vector<std::uint32_t> parts = GroupParityParts(layout, g);
    if (setting_.made != nullptr && setting_.made->Makes(g)) {
      work_.push_back(Work{g, parts, true});
      continue;
    }
    Work run{g, {}, false};
    std::uint64_t held = 0;
    for (const std::uint32_t j : parts) {
      const std::uint64_t bytes = std::uint64_t{PlaceOf(layout, j).stripe_count} * width;
      // A run closes when the next part would take it over the share, but not while it is empty,
      // so a part larger than the share still gets a run of its own. With a share of 100 and three
      // parts of 40 bytes, the first two make 80; the third would make 120 and begins a new run.
      if (!run.parts.empty() && held + bytes > share) {
        later.push_back(std::move(run));
        run = Work{g, {}, false};
        held = 0;
      }
      run.parts.push_back(j);
      held += bytes;
    }
    if (!run.parts.empty()) later.push_back(std::move(run));
  }
  // At this point work_ holds just the pieces made beside the cut, so its size is their count; the
  // others must be appended after it is taken.
  made_left_.store(work_.size(), std::memory_order_relaxed);
  reads_left_.store(later.size(), std::memory_order_relaxed);
  for (Work& work : later) work_.push_back(std::move(work));
}

ParityPartWriter::Outcome ParityPartWriter::WaitForPart(std::uint32_t parity_part) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (parity_part < 1 || parity_part >= outcomes_.size()) return Outcome::kWriteFailed;
  // The second condition ends the wait when no thread is left to report the part; a part still
  // pending then counts as a failed write.
  changed_.wait(lock, [&] { return outcomes_[parity_part] != Outcome::kPending || running_ == 0; });
  const Outcome outcome = outcomes_[parity_part];
  return outcome == Outcome::kPending ? Outcome::kWriteFailed : outcome;
}

void ParityPartWriter::Keep(std::uint32_t parity_part) {
  std::lock_guard<std::mutex> lock(mutex_);
  kept_ = parity_part;
}

void ParityPartWriter::Run() noexcept {
  while (!stop_.load(std::memory_order_relaxed)) {
    // Each index is handed out once, whichever thread asks. Relaxed order is enough, since work_
    // was complete before the threads began.
    const std::size_t index = next_work_.fetch_add(1, std::memory_order_relaxed);
    if (index >= work_.size()) break;
    Do(work_[index]);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  --running_;
  changed_.notify_all();
}

void ParityPartWriter::Do(const Work& work) {
  std::unique_ptr<ParityEncoder> own;
  Outcome outcome = Outcome::kWritten;
  try {
    outcome = Make(work, own);
  } catch (const std::bad_alloc&) {
    outcome = Outcome::kOutOfMemory;
  }
  if (!work.made && reads_left_.fetch_sub(1, std::memory_order_acq_rel) == 1) setting_.text->Close();
  if (outcome == Outcome::kWritten) {
    const ParityEncoder& encoder = work.made ? *setting_.made : *own;
    for (const std::uint32_t j : work.parts) {
      if (stop_.load(std::memory_order_relaxed)) break;
      try {
        // Each part has its own outcome: a failed write is told for that part, and the next is
        // still tried.
        outcome = Write(encoder, work.group, j);
      } catch (const std::bad_alloc&) {
        outcome = Outcome::kOutOfMemory;
      }
      Tell({j}, outcome);
    }
  } else {
    Tell(work.parts, outcome);
  }
  // fetch_sub gives the count before the subtraction, so 1 marks the last such piece. This comes
  // after the writing, because Write reads the encoder that is freed here.
  if (work.made && made_left_.fetch_sub(1, std::memory_order_acq_rel) == 1) setting_.made.reset();
}

// The parity of the work, made from NAME.VEK unless it was made beside the
// cut; kWritten when it is ready to be written.
ParityPartWriter::Outcome ParityPartWriter::Make(const Work& work, std::unique_ptr<ParityEncoder>& encoder) {
  if (work.made) return Outcome::kWritten;
  const ParityLayout& layout = setting_.layout;
  if (!setting_.text) return Outcome::kUnreadable;
  encoder = std::make_unique<ParityEncoder>(layout, work.parts);
  std::vector<std::uint8_t> body;
  const std::uint32_t members = GroupSize(layout, work.group);
  for (std::uint32_t member = 0; member < members; ++member) {
    if (stop_.load(std::memory_order_relaxed)) return Outcome::kWriteFailed;
    const std::uint32_t part = MemberPart(layout, work.group, member);
    // The length is the distance to the start of the next body: starts of 1000 and 1600 give 600
    // bytes. An end before the start is refused ahead of the subtraction, which would wrap in
    // unsigned numbers.
    const std::uint64_t start = setting_.body_start(part);
    const std::uint64_t end = setting_.body_start(part + 1);
    // A body longer than the layout allows is not read: the text is not
    // the one the layout was made for.
    if (end < start || end - start > layout.longest_body) return Outcome::kUnreadable;
    body.resize(static_cast<std::size_t>(end - start));
    if (!setting_.text->ReadAt(start, reinterpret_cast<char*>(body.data()), body.size())) {
      return Outcome::kUnreadable;
    }
    encoder->AddBody(part, body.data(), body.size());
  }
  return encoder->fits() ? Outcome::kWritten : Outcome::kUnreadable;
}

ParityPartWriter::Outcome ParityPartWriter::Write(const ParityEncoder& encoder, std::uint32_t group,
                                                  std::uint32_t parity_part) {
  TextWriter out;
  if (!out.CreateResolved(paths_[parity_part])) {
    return out.refused_link() ? Outcome::kRefusedLink : Outcome::kWriteFailed;
  }
  {
    // Marked as soon as the file exists, before its lines, so that the destructor also removes a
    // part whose writing failed halfway.
    std::lock_guard<std::mutex> lock(mutex_);
    made_[parity_part] = 1;
  }
  WriteParityPart(setting_.framing, setting_.layout, parity_part, encoder.Entries(group),
                  encoder.PartStripes(parity_part), [&](std::string_view line) { out.WriteLine(line); });
  return out.Close() ? Outcome::kWritten : Outcome::kWriteFailed;
}

void ParityPartWriter::Tell(const std::vector<std::uint32_t>& parts, Outcome outcome) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const std::uint32_t j : parts) outcomes_[j] = outcome;
  changed_.notify_all();
}

}  // namespace dovetrax

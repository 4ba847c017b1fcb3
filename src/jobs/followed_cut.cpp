// The cut that follows the converter's writing; see followed_cut.h.
#include "jobs/followed_cut.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "jobs/body_relay.h"
#include "parts/part_lines.h"
#include "parts/part_name.h"
#include "platform/files/file_delete.h"
#include "platform/files/raw_writer.h"
#include "vek/text_handover.h"
#include "vek/text_totals.h"

namespace dovetrax {

namespace {

// Text is read and written in blocks of this size.
constexpr std::size_t kBlock = 256 * 1024;

void AddLine(std::string& out, const ShortText& line) {
  out += line.view();
  out += "\r\n";
}

std::uint32_t PartsOf(std::uint64_t lines, std::uint32_t lines_per_part) {
  return static_cast<std::uint32_t>((lines + lines_per_part - 1) / lines_per_part);
}

// Runs `work` on this thread and on up to `more` others side by side (no
// more threads than `parts` to share out), and returns once all are done.
template <typename Work>
void SideBySide(unsigned more, std::uint32_t parts, const Work& work) {
  std::vector<std::thread> threads;
  try {
    while (threads.size() < more && threads.size() + 1 < parts) threads.emplace_back(work);
  } catch (const std::system_error&) {
    // As many as could be had.
  } catch (const std::bad_alloc&) {
  }
  work();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

std::unique_ptr<FollowedCut> FollowedCut::Start(const vek::TextLayout& layout, std::uint32_t lines_per_part,
                                                PartFraming framing, BodyFeed bodies, PartWriting writing) {
  if (writing == PartWriting::kWholeOnceChecked && bodies.encoder != nullptr) return nullptr;
  std::unique_ptr<FollowedCut> cut(
      new FollowedCut(layout, lines_per_part, std::move(framing), std::move(bodies), writing));
  if (!cut->text_.Create()) return nullptr;
  try {
    cut->thread_ = std::thread([raw = cut.get()] { raw->Run(); });
  } catch (const std::system_error&) {
    // No thread to be had (a limit on memory or threads): the split cuts
    // NAME.VEK after the converter, as without this cut.
    return nullptr;
  }
  return cut;
}

FollowedCut::FollowedCut(const vek::TextLayout& layout, std::uint32_t lines_per_part, PartFraming framing,
                         BodyFeed bodies, PartWriting writing)
    : layout_(layout),
      lines_per_part_(lines_per_part),
      framing_(std::move(framing)),
      parts_(PartsOf(layout.lines(), lines_per_part)),
      bodies_(std::move(bodies)),
      writing_(writing) {}

std::uint64_t PartBodyStart(const vek::TextLayout& layout, std::uint32_t lines_per_part, std::uint32_t number) {
  return layout.LineOffset(std::uint64_t{number - 1} * lines_per_part + 1);
}

std::uint64_t LongestPartBody(const vek::TextLayout& layout, std::uint32_t lines_per_part) {
  const std::uint32_t parts = PartsOf(layout.lines(), lines_per_part);
  std::uint64_t longest = 0;
  for (std::uint32_t number = 1; number <= parts; ++number) {
    longest = std::max(longest, PartBodyStart(layout, lines_per_part, number + 1) -
                                    PartBodyStart(layout, lines_per_part, number));
  }
  return longest;
}

FollowedCut::~FollowedCut() {
  Stop();
  if (thread_.joinable()) thread_.join();
  for (std::uint32_t number = kept_ + 1; number < made_.size(); ++number) {
    if (made_[number] != 0) DeleteFile(PartName(number));
  }
}

ProgramEnvironment FollowedCut::Handover() const {
  return {std::string(vek::kTextFileVariable) + "=" + text_.PathForOthers()};
}

void FollowedCut::ConverterEnded() { text_.WriterDone(); }

void FollowedCut::Stop() {
  stop_.store(true, std::memory_order_relaxed);
  text_.WriterDone();
  std::lock_guard<std::mutex> lock(mutex_);
  changed_.notify_all();
}

std::optional<std::uint16_t> FollowedCut::CaughtUp() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return caught_up_ || ended_; });
  return caught_up_ ? checksum_ : std::nullopt;
}

void FollowedCut::Finish(const ShortText& checksum_text) {
  std::lock_guard<std::mutex> lock(mutex_);
  trailer_checksum_ = checksum_text;
  changed_.notify_all();
}

bool FollowedCut::WaitForPart(std::uint32_t number) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto whole = [this, number] { return number < whole_.size() && whole_[number]; };
  changed_.wait(lock, [&] { return whole() || ended_; });
  return whole();
}

void FollowedCut::Keep(std::uint32_t number) {
  std::lock_guard<std::mutex> lock(mutex_);
  kept_ = number;
}

ShortText FollowedCut::PartName(std::uint32_t number) const { return PartFileName(framing_.stem, number); }

std::uint64_t FollowedCut::BodyStart(std::uint32_t number) const {
  return PartBodyStart(layout_, lines_per_part_, number);
}

// The envelope's head and the header line.
std::string FollowedCut::Prefix(std::uint32_t number) const {
  std::string prefix;
  if (!framing_.addressee.empty()) {
    AddLine(prefix, framing_.addressee);
    AddLine(prefix, SubjectLine(framing_.main, number, parts_));
    prefix += "\r\n";
  }
  AddLine(prefix, HeaderLine(framing_.file_size_text));
  return prefix;
}

// The trailer and the envelope's end, once the checksum is given.
void FollowedCut::AddSuffix(std::uint32_t number, std::string& out) const {
  AddLine(out, TrailerLine(*trailer_checksum_, number, parts_, framing_.main));
  if (!framing_.addressee.empty()) out += "\r\n/EX\r\n";
}

void FollowedCut::Run() {
  bool cut = false;
  try {
    cut = CutAll();
  } catch (const std::bad_alloc&) {
    // Out of memory: the cut fails, and the split cuts NAME.VEK itself.
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (cut) {
    caught_up_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return trailer_checksum_ || stop_.load(std::memory_order_relaxed); });
    lock.unlock();
    // A trailer, or a part written whole, is an open, a write and a close
    // of its own: four threads side by side take the parts in turn.
    if (!stop_.load(std::memory_order_relaxed) && MakeReadyForTrailers()) {
      SideBySide(3, parts_, [this] { MakePartsWhole(); });
    }
    lock.lock();
  }
  ended_ = true;
  changed_.notify_all();
}

// The parts' flags, and part 1 mended where it was cut; false when either
// fails.
bool FollowedCut::MakeReadyForTrailers() noexcept {
  try {
    std::vector<bool> whole(parts_ + 1, false);
    std::lock_guard<std::mutex> lock(mutex_);
    whole_.swap(whole);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return writing_ == PartWriting::kWholeOnceChecked || MendFirstLine();
}

void FollowedCut::MakePartsWhole() {
  // Parts are taken a run at a time and told whole together, so that the
  // threads seldom meet at the lock.
  // Parts written whole take their bodies from the run's text, read at once.
  constexpr std::uint32_t kRun = 32;
  std::string buffer;
  std::string run_text;
  for (;;) {
    const std::uint32_t first = next_whole_.fetch_add(kRun, std::memory_order_relaxed);
    if (first > parts_) return;
    const std::uint32_t last = std::min(parts_, first + kRun - 1);
    const bool read = writing_ != PartWriting::kWholeOnceChecked || ReadRun(first, last, run_text);
    const std::uint64_t run_start = BodyStart(first);
    const auto body = [&](std::uint32_t number) {
      if (writing_ != PartWriting::kWholeOnceChecked) return std::string_view();
      const std::uint64_t start = BodyStart(number);
      return std::string_view(run_text).substr(static_cast<std::size_t>(start - run_start),
                                               static_cast<std::size_t>(BodyStart(number + 1) - start));
    };
    std::uint32_t number = first;
    while (read && number <= last && !stop_.load(std::memory_order_relaxed) &&
           MakeWhole(number, buffer, body(number))) {
      ++number;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::uint32_t done = first; done < number; ++done) whole_[done] = true;
    changed_.notify_all();
    // A trailer that cannot be written ends the others too.
    if (number <= last) {
      stop_.store(true, std::memory_order_relaxed);
      return;
    }
  }
}

// Every part without its trailer, as the text comes, by a few threads that
// take the parts in turn; then the checksum of the text as read, its
// header line as the converter left it at the end. With parity each body
// is told to the relay once it is cut, and the relay's threads read it
// from the text; body 1 last, as it stands once vek has ended.
bool FollowedCut::CutAll() {
  made_.assign(std::size_t{parts_} + 1, 0);
  std::optional<BodyRelay> relay;
  if (bodies_.encoder != nullptr) {
    // A body is read where the text holds it once the cut has read it
    // there: only the header line at the text's start changes after that.
    relay.emplace(*bodies_.encoder, [this](std::uint32_t number, std::vector<std::uint8_t>& body) {
      const std::uint64_t first = BodyStart(number);
      body.resize(static_cast<std::size_t>(BodyStart(number + 1) - first));
      return text_.ReadAt(first, reinterpret_cast<char*>(body.data()), body.size());
    });
  }
  BodyRelay* feed = relay ? &*relay : nullptr;
  if (writing_ == PartWriting::kWholeOnceChecked) {
    if (!SumText()) return false;
  } else {
    SideBySide(2, parts_, [this, feed] { CutParts(feed); });
  }
  if (cut_failed_.load(std::memory_order_relaxed) || stop_.load(std::memory_order_relaxed)) return false;
  GrowingFile::Waiter waiter(text_);
  // Nothing may follow the text the layout foresaw; the wait for more
  // lasts until the converter has ended, and its header line is then the
  // last it wrote.
  if (waiter.WaitFor(layout_.text_size() + 1) || stop_.load(std::memory_order_relaxed)) return false;
  final_header_.assign(header_as_read_.size(), '\0');
  if (!text_.ReadAt(0, final_header_.data(), final_header_.size())) return false;
  const std::uint64_t sum =
      sum_.load(std::memory_order_relaxed) - vek::ByteSum(header_as_read_) + vek::ByteSum(final_header_);
  // Body 1 as the text holds it once vek has ended.
  if (feed != nullptr) {
    feed->AddBody(1);
    if (!feed->Finish()) return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  checksum_ = static_cast<std::uint16_t>(sum);
  return true;
}

// The text read as it grows, in blocks, for its checksum and its header
// line as read; no part is written.
bool FollowedCut::SumText() {
  GrowingFile::Waiter waiter(text_);
  std::string buffer(kBlock, '\0');
  std::uint64_t sum = 0;
  for (std::uint64_t at = 0; at < layout_.text_size();) {
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, layout_.text_size() - at));
    if (!waiter.WaitFor(at + take) || stop_.load(std::memory_order_relaxed)) return false;
    if (!text_.ReadAt(at, buffer.data(), take)) return false;
    const std::string_view read(buffer.data(), take);
    if (at == 0) header_as_read_ = std::string(read.substr(0, layout_.header_length));
    sum += vek::ByteSum(read);
    at += take;
  }
  sum_.store(sum, std::memory_order_relaxed);
  return true;
}

// One cutting thread: parts taken in turn until none is left or a part
// fails, which ends the others too.
void FollowedCut::CutParts(BodyRelay* feed) noexcept {
  try {
    GrowingFile::Waiter waiter(text_);
    std::string buffer;
    buffer.reserve(kBlock + 1024);
    for (;;) {
      if (stop_.load(std::memory_order_relaxed) || cut_failed_.load(std::memory_order_relaxed)) return;
      const std::uint32_t number = next_cut_.fetch_add(1, std::memory_order_relaxed);
      if (number > parts_) return;
      if (!CutPart(number, buffer, feed, waiter)) {
        cut_failed_.store(true, std::memory_order_relaxed);
        return;
      }
    }
  } catch (const std::bad_alloc&) {
    cut_failed_.store(true, std::memory_order_relaxed);
  }
}

bool FollowedCut::CutPart(std::uint32_t number, std::string& buffer, BodyRelay* feed,
                          GrowingFile::Waiter& waiter) {
  RawWriter out;
  buffer = Prefix(number);
  const std::uint64_t first = BodyStart(number);
  const std::uint64_t last = BodyStart(number + 1);
  std::uint64_t sum = 0;
  for (std::uint64_t at = first; at < last;) {
    const std::size_t room = kBlock - std::min(buffer.size(), kBlock / 2);
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(room, last - at));
    if (!waiter.WaitFor(at + take) || stop_.load(std::memory_order_relaxed)) return false;
    // The part file is made once its text is there; a name taken
    // meanwhile is never written over.
    if (!out.is_open()) {
      if (!out.CreateNew(PartName(number).str())) return false;
      made_[number] = 1;
    }
    const std::size_t before = buffer.size();
    buffer.resize(before + take);
    if (!text_.ReadAt(at, buffer.data() + before, take)) return false;
    const std::string_view read(buffer.data() + before, take);
    if (at == 0) header_as_read_ = std::string(read.substr(0, layout_.header_length));
    sum += vek::ByteSum(read);
    at += take;
    if (!out.Write(buffer.data(), buffer.size())) return false;
    buffer.clear();
  }
  sum_.fetch_add(sum, std::memory_order_relaxed);
  if (!buffer.empty() && !out.Write(buffer.data(), buffer.size())) return false;
  if (!out.Close()) return false;
  // Body 1 waits: it begins with the header line vek writes again at its
  // end.
  if (feed != nullptr && number > 1) feed->AddBody(number);
  return true;
}

// Part 1's first body line is the header line as the converter wrote it
// again at its end.
bool FollowedCut::MendFirstLine() noexcept {
  try {
    RawWriter out;
    return out.OpenExisting(PartName(1).str()) &&
           out.WriteAt(Prefix(1).size(), final_header_.data(), final_header_.size()) && out.Close();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The bodies of parts `first` to `last` from the finished text, into
// `text`; false when they cannot be read, or out of memory.
bool FollowedCut::ReadRun(std::uint32_t first, std::uint32_t last, std::string& text) noexcept {
  try {
    const std::uint64_t start = BodyStart(first);
    text.resize(static_cast<std::size_t>(BodyStart(last + 1) - start));
    return text_.ReadAt(start, text.data(), text.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Out of memory, too, a part is not made whole: the threads may not throw.
// `buffer` is the thread's own, kept from part to part; `body` the part's
// body for a part written whole.
bool FollowedCut::MakeWhole(std::uint32_t number, std::string& buffer, std::string_view body) noexcept {
  try {
    if (writing_ == PartWriting::kWholeOnceChecked) return WriteWhole(number, buffer, body);
    buffer.clear();
    AddSuffix(number, buffer);
    RawWriter out;
    return out.OpenAppend(PartName(number).str()) && out.Write(buffer.data(), buffer.size()) && out.Close();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Part `number` laid out in `buffer` around its body and written in one go
// into a file made for it.
bool FollowedCut::WriteWhole(std::uint32_t number, std::string& buffer, std::string_view body) {
  buffer = Prefix(number);
  buffer += body;
  AddSuffix(number, buffer);
  RawWriter out;
  if (!out.CreateNew(PartName(number).str())) return false;
  made_[number] = 1;
  return out.Write(buffer.data(), buffer.size()) && out.Close();
}

}  // namespace dovetrax

// The cut of a split that follows the text while the converter writes it,
// so that the text is written once and cut at the same time instead of
// being read and written again after the converter. The converter is
// handed an unnamed file (vek/text_handover.h); a thread of this cut reads
// it as it grows and writes the part files by the text's layout, which the
// source's size and name fix before a line is written (vek/text_layout.h).
//
// Two things the parts hold come only with the finished text: the
// checksum in every trailer, and the header line that vek writes again at
// its end, the first body line of part 1. So the thread first cuts every
// part without its trailer; once the converter has ended, the job has
// checked that the text is the one foreseen (its size and line count, its
// checksum against the bytes the thread read) and calls Finish, the thread
// mends part 1 and appends the trailers, with a few more threads that take
// the parts in turn, and the job tells each part as it becomes whole.
// Parts so small that a second open of each costs more than the text
// written once saves are instead written whole once the text is checked,
// each with one open, one write and one close, by threads that take them
// in turn; while the converter writes, the thread only reads the text for
// its checksum. Whatever it made that is not kept goes
// when the cut does: if the text turns out other than foreseen, or
// anything fails before Finish, the split cuts NAME.VEK as it does without
// this cut, and nothing of it is left.
//
// The thread owns what it uses: the file it reads, the framing, its
// buffer; the trailers' threads are its own, joined before it ends, and
// share only the next part's number. What the job and the threads both
// look at is behind one lock, but for the stop flag, which they poll
// between writes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "jobs/body_relay.h"
#include "parity/parity_encoder.h"
#include "platform/files/file_identity.h"
#include "platform/files/growing_file.h"
#include "platform/program_runner.h"
#include "text/short_text.h"
#include "vek/text_layout.h"

namespace dovetrax {

// What frames each part apart from its body.
struct PartFraming {
  ShortText addressee;       // the envelope's first line; empty: no envelope
  ShortText main;            // the source's name, as the trailers carry it
  ShortText stem;            // NAME of NAME.!k
  ShortText file_size_text;  // the text's size as the header lines give it
};

// Where the bodies go as they are cut, for a split with parity: the
// encoder takes the bodies of the groups it makes on threads beside the
// cut's, which read them from the text once they are cut (body_relay.h),
// and must outlive the cut. Body 1, which begins with the header line vek
// writes last, comes last, once vek has ended; the others as they are cut.
struct BodyFeed {
  ParityEncoder* encoder = nullptr;
};

// When the parts are written: cut while the text grows and their trailers
// appended once it is checked, or each whole in one write once it is
// checked (without a body feed).
enum class PartWriting { kWhileFollowing, kWholeOnceChecked };

// The bytes of the longest body of a text of `layout` cut into parts of
// `lines_per_part` lines.
std::uint64_t LongestPartBody(const vek::TextLayout& layout, std::uint32_t lines_per_part);
// Where the body of part `number` begins in such a text; past the last
// part, the text's end.
std::uint64_t PartBodyStart(const vek::TextLayout& layout, std::uint32_t lines_per_part, std::uint32_t number);

class FollowedCut {
 public:
  // Starts following a text of `layout` cut into parts of `lines_per_part`
  // lines; nothing when the current directory can hand over no file or no
  // thread can be started, or when parts written whole are asked to feed
  // bodies.
  static std::unique_ptr<FollowedCut> Start(const vek::TextLayout& layout, std::uint32_t lines_per_part,
                                            PartFraming framing, BodyFeed bodies = {},
                                            PartWriting writing = PartWriting::kWhileFollowing);
  FollowedCut(const FollowedCut&) = delete;
  FollowedCut& operator=(const FollowedCut&) = delete;
  // Stops the thread and deletes every part it made that is not kept.
  ~FollowedCut();

  std::uint32_t parts() const { return parts_; }
  std::uint32_t lines_per_part() const { return lines_per_part_; }
  std::uint64_t text_size() const { return layout_.text_size(); }
  // The entry that hands the converter the file.
  ProgramEnvironment Handover() const;
  // The file the converter was handed, to compare with NAME.VEK.
  std::optional<FileIdentity> identity() const { return text_.identity(); }

  // The converter has ended: the text is as long as it will be.
  void ConverterEnded();
  // Waits until every part is cut; the checksum of the text as the thread
  // read it (with the header line as it stands at the end), or nothing
  // when the cut failed or the text ended short.
  std::optional<std::uint16_t> CaughtUp();
  // Gives the trailers' checksum: the parts become whole, one by one.
  void Finish(const ShortText& checksum_text);
  // Waits until part `number` is whole; false when it failed to become so.
  bool WaitForPart(std::uint32_t number);
  // Parts 1 to `number` stay when the cut goes; the others it made go.
  void Keep(std::uint32_t number);

 private:
  FollowedCut(const vek::TextLayout& layout, std::uint32_t lines_per_part, PartFraming framing, BodyFeed bodies,
              PartWriting writing);

  void Run();
  void MakePartsWhole();
  bool CutAll();
  void CutParts(BodyRelay* feed) noexcept;
  bool CutPart(std::uint32_t number, std::string& buffer, BodyRelay* feed, GrowingFile::Waiter& waiter);
  bool MakeReadyForTrailers() noexcept;
  bool SumText();
  bool ReadRun(std::uint32_t first, std::uint32_t last, std::string& text) noexcept;
  bool MakeWhole(std::uint32_t number, std::string& buffer, std::string_view body) noexcept;
  bool WriteWhole(std::uint32_t number, std::string& buffer, std::string_view body);
  bool MendFirstLine() noexcept;
  ShortText PartName(std::uint32_t number) const;
  std::string Prefix(std::uint32_t number) const;
  void AddSuffix(std::uint32_t number, std::string& out) const;
  std::uint64_t BodyStart(std::uint32_t number) const;
  void Stop();

  const vek::TextLayout layout_;
  const std::uint32_t lines_per_part_;
  const PartFraming framing_;
  const std::uint32_t parts_;
  const BodyFeed bodies_;
  const PartWriting writing_;
  GrowingFile text_;
  // Of the cutting threads, read once they are joined: the sum of the bytes
  // read, the header line as read (by the thread that cut part 1), and a
  // flag for each part created (each thread sets only its own parts', and
  // so do the threads that write parts whole).
  std::atomic<std::uint64_t> sum_{0};
  std::string header_as_read_;
  std::string final_header_;  // as vek left it at its end, read once the cut has caught up
  std::vector<std::uint8_t> made_;
  std::atomic<std::uint32_t> next_cut_{1};  // the next part to cut
  std::atomic<bool> cut_failed_{false};

  std::mutex mutex_;
  std::condition_variable changed_;
  bool caught_up_ = false;
  std::optional<std::uint16_t> checksum_;  // of the text as read
  std::optional<ShortText> trailer_checksum_;
  std::vector<bool> whole_;  // a part's trailer is written
  bool ended_ = false;       // the thread has ended
  std::uint32_t kept_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint32_t> next_whole_{1};  // the next part to make whole

  // Started last and joined first: everything above outlives the thread.
  std::thread thread_;
};

}  // namespace dovetrax

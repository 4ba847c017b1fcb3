// One part file read into the gathering or the store; see part_gathering.h.
#include "jobs/part_gathering.h"

#include <algorithm>

#include "jobs/job_messages.h"
#include "jobs/job_text_files.h"
#include "jobs/line_count_field.h"
#include "parity/parity_part_reader.h"
#include "parts/part_file_reader.h"
#include "parts/part_lines.h"
#include "parts/trailer_fields.h"
#include "platform/files/file_identity.h"
#include "vek/vek_format.h"

namespace dovetrax {

namespace {

// What a file without a part was found to hold, for its message:
// " (gzip, no part inside)", " (bzip2, can't read)"; nothing for plain
// text and mail.
ShortText FormsFound(const ReadableText& forms) {
  if (forms.forms.empty()) return ShortText();
  const std::string_view outcome =
      forms.unreadable ? ", can't read" : forms.damaged ? ", cut short, no part inside" : ", no part inside";
  return " (" + ShortText(forms.forms) + outcome + ")";
}

// The most body lines one bulk copy takes.
constexpr std::uint64_t kBodyRun = 1u << 20;

// NAME.VEK is started at the first part file and kept open to the end; it
// must never be one of the files read. `part` is the file the name opened.
bool ReadyTextFile(Gathering& g, const ShortText& name, const std::optional<FileIdentity>& part) {
  const std::optional<FileIdentity> text = g.assembly.started() ? g.text_identity : IdentifyFile(g.text_file);
  if (text && text == (part ? part : IdentifyFile(name))) {
    g.Fail(FatalMessage("F(09)", "source would be overwritten: " + name));
    return false;
  }
  return g.assembly.started() || StartTextFile(g);
}

void TakeTrailer(Gathering& g, const ShortText& line) {
  ++g.trailers;
  g.assembly.EndPart(ReadTrailerFields(line));
  if (g.set_shown || !g.assembly.key()) return;
  g.set_shown = true;
  g.job.report.TotalParts(g.assembly.key()->total_parts);
  g.job.report.MainFile(g.assembly.key()->name);
}

// What the part file reader finds, into `Target` (the assembly of one set
// or the store of every set): the body lines counted on the Line number
// field as they are written. `parity_seen` is set when a line outside the
// data parts starts a parity part.
template <typename Target>
class CountedEvents : public PartEvents {
 public:
  CountedEvents(Target& target, std::uint64_t& body_lines, std::uint32_t file, LineCountField& count)
      : target_(target), body_lines_(body_lines), file_(file), count_(count) {}

  LineSink& text() { return target_.text(); }
  void Bulk(std::uint64_t lines) { target_.AddLines(lines); }

  void PartStarts(const ShortText& header) override { target_.BeginPart(file_, HeaderTextSize(header.view())); }
  bool BodyLine(std::string_view line) override {
    if (!target_.text().WriteLine(line)) return false;
    target_.AddLines(1);
    ++body_lines_;
    count_.Step();
    return true;
  }
  void NoPart() override { target_.DropPart(); }
  void Outside(const ShortText& line) override {
    if (IsParityHeader(line.view())) parity_seen = true;
  }

  bool parity_seen = false;

 protected:
  Target& target_;

 private:
  std::uint64_t& body_lines_;
  std::uint32_t file_;
  LineCountField& count_;
};

class GatheringEvents : public CountedEvents<PartAssembly> {
 public:
  GatheringEvents(Gathering& g, std::uint32_t file, LineCountField& count)
      : CountedEvents(g.assembly, g.body_lines, file, count), g_(g) {}

  void PartEnds(const ShortText& trailer) override { TakeTrailer(g_, trailer); }
  std::optional<std::uint64_t> FirstLineGuess() override { return target_.NextLine(); }
  ShortText SetName() override { return target_.key() ? target_.key()->name : ShortText(); }

 private:
  Gathering& g_;
};

// Starts NAME.VEK for a gathering without a word on the screen; false
// when it is one of the files to be read or cannot be locked or made.
bool StartQuietly(Gathering& g, const NameList& listed) {
  const std::optional<FileIdentity> text = IdentifyFile(g.text_file);
  if (text && std::any_of(listed.begin(), listed.end(),
                          [&](const ShortText& file) { return IdentifyFile(file) == text; })) {
    return false;
  }
  if (g.text_lock.Lock(g.text_file) != FileLock::Outcome::kLocked) return false;
  const bool made_here = g.text_lock.created();
  if (g.assembly.Start(g.text_file)) {
    g.text_identity = IdentifyFile(g.text_file);
    return true;
  }
  if (made_here) g.text_lock.DeleteIfHeld();
  g.text_lock.Release();
  return false;
}

// The gathering that takes the parts of this trailer's set straight, if
// there is one: started at the first trailer of the set it is for.
Gathering* DirectGathering(StoreGathering& g, const TrailerFields& fields) {
  const SetKey key = SetKey::Of(fields);
  if (g.direct) return g.direct->assembly.key() == key ? g.direct.get() : nullptr;
  if (g.direct_tried || !g.direct_name || (g.wanted && key != *g.wanted)) return nullptr;
  g.direct_tried = true;
  auto direct = std::make_unique<Gathering>(g.job, g.direct_name(key), key);
  if (!StartQuietly(*direct, g.listed)) return nullptr;
  g.direct = std::move(direct);
  return g.direct.get();
}

// The same into the store of every set, each part handed over straight
// to the gathering of its set where there is one.
class StoreEvents : public CountedEvents<PartStore> {
 public:
  StoreEvents(StoreGathering& g, std::uint32_t file, LineCountField& count)
      : CountedEvents(g.store, g.body_lines, file, count), g_(g) {}

  void PartEnds(const ShortText& trailer) override {
    ++g_.trailers;
    const TrailerFields fields = ReadTrailerFields(trailer);
    if (Gathering* direct = DirectGathering(g_, fields)) {
      ++direct->trailers;
      if (!g_.store.HandOver(fields, direct->assembly)) g_.direct_failed = true;
    } else {
      g_.store.EndPart(fields);
    }
  }
  std::optional<std::uint64_t> FirstLineGuess() override { return target_.NextLineGuess(); }
  ShortText SetName() override { return target_.LastSetName(); }

 private:
  StoreGathering& g_;
};

// The lines of the open file through the reader; false when a write failed
// or a termination signal came.
template <typename Events>
bool TakeLines(JobRun& job, Events& events, PartFileReader& reader, std::uint64_t& body_lines,
               LineCountField& count) {
  TextReader& input = job.state.input;
  LineSink& text = events.text();
  ShortText line;
  while (!input.AtEnd()) {
    if (reader.TakesBulk()) {
      // Inside a part only a line that starts with '=' can be a trailer,
      // and a body line of full length has no other form to be tried in
      // once the numbering is known: runs of them move in bulk.
      const std::uint64_t copied = input.CopyLines(text, kBodyRun, '=', vek::kBodyLineChars);
      if (copied > 0) {
        reader.Bulk(copied);
        events.Bulk(copied);
        body_lines += copied;
        count.Advance(copied);
        if (text.failed() || job.report.StopRequested()) return false;
        continue;
      }
    }
    input.ReadLine(line);
    if (!reader.Take(line)) return false;
  }
  return reader.Finish() && !text.failed();
}

// Reads the open file to its end into `g` (a Gathering or a
// StoreGathering) through `Events`; false after a failure, whose message is
// shown (none for a termination signal: the job ends with its own).
// `written` names the file the lines go to.
template <typename Events, typename Target>
bool ReadOpenFile(Target& g, const ShortText& name, ReadableText& forms, const ShortText& written) {
  JobState& state = g.job.state;
  const auto file = static_cast<std::uint32_t>(g.files.size());
  g.files.push_back(name);
  const std::uint32_t trailers_before = g.trailers;
  LineCountField count(g.job.report, g.body_lines);
  Events events(g, file, count);
  PartFileReader reader(events);
  reader.StartFile();
  const bool taken = TakeLines(g.job, events, reader, g.body_lines, count);
  const bool parity_seen = events.parity_seen;
  g.parity_seen = g.parity_seen || parity_seen;
  const bool read_failed = state.input.failed();
  state.input.Close();
  forms.Settle();
  if (g.job.report.StopRequested()) return false;
  if (read_failed) {
    g.Fail(FatalMessage("F(03)", "can't read: " + name));
  } else if (!taken) {
    g.Fail(FatalMessage("F(03)", "can't write: " + written));
  } else if (g.trailers == trailers_before && !parity_seen && g.pass_over_files_without_parts) {
    ++g.files_passed_over;
    g.job.report.Note(NoPartNote(name + FormsFound(forms)));
    return true;
  } else if (g.trailers == trailers_before && !parity_seen) {
    g.Fail(FatalMessage("F(08)", "no part in: " + name + FormsFound(forms)));
  } else if (reader.inside_part()) {
    g.Fail(FatalMessage("F(08)", "no trailer in: " + name));
  } else {
    return true;
  }
  return false;
}

// Opens the part file `name` as its text for a gathering `g` (either kind):
// false when it is not opened (`opened` false) or cannot be read without
// the mail module, which then fails the job. Mail passed over is noted.
template <typename AnyGathering>
bool OpenToGather(AnyGathering& g, const ShortText& name, bool& opened, std::optional<FileIdentity>& part,
                  ReadableText& forms) {
  JobState& state = g.job.state;
  opened = OpenPartText(state, name, &part, &forms);
  if (!opened) return false;
  if (!forms.missing_module.empty()) {
    state.input.Close();
    g.Fail(NeedsModuleMessage(name, forms.missing_module));
    return false;
  }
  if (forms.mail.passed.any()) g.job.report.Note(PassedOverNote(name));
  return true;
}

}  // namespace

bool StartTextFile(Gathering& g) {
  switch (g.text_lock.Lock(g.text_file)) {
    case FileLock::Outcome::kLocked:
      break;
    case FileLock::Outcome::kBusy:
      g.Fail(InUseMessage(g.text_file));
      return false;
    case FileLock::Outcome::kFailed:
      g.Fail(FatalMessage("F(03)", "can't write: " + g.text_file));
      return false;
  }
  if (g.assembly.Start(g.text_file)) {
    g.text_identity = IdentifyFile(g.text_file);
    return true;
  }
  g.Fail(FatalMessage("F(03)", "can't write: " + g.text_file));
  return false;
}

bool ReadPartFile(Gathering& g, const ShortText& name, bool& opened) {
  JobState& state = g.job.state;
  std::optional<FileIdentity> part;
  ReadableText forms;
  if (!OpenToGather(g, name, opened, part, forms)) return false;
  if (!ReadyTextFile(g, name, part)) {
    state.input.Close();
    return false;
  }
  return ReadOpenFile<GatheringEvents>(g, name, forms, g.text_file);
}

bool ReadIntoStore(StoreGathering& g, const ShortText& name, bool& opened) {
  JobState& state = g.job.state;
  std::optional<FileIdentity> part;
  ReadableText forms;
  if (!OpenToGather(g, name, opened, part, forms)) return false;
  if (part) g.identities.push_back(*part);
  if (!g.store.started() && !g.store.Start()) {
    state.input.Close();
    g.Fail(FatalMessage("F(03)", "can't write: scratch file"));
    return false;
  }
  return ReadOpenFile<StoreEvents>(g, name, forms, "scratch file");
}

}  // namespace dovetrax

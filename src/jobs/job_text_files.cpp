#include "jobs/job_text_files.h"

#include "mail/message_reader.h"
#include "platform/files/file_exists.h"
#include "platform/files/scratch_file.h"

namespace dovetrax {

bool OpenInputText(JobState& state, const ShortText& name) {
  state.input_name = name;
  return state.input.Open(name);
}

namespace {

// The texts that the messages of the file carry, decoded into a scratch
// file that the job input then reads; false when that cannot be made.
bool OpenMessageTexts(JobState& state, const ShortText& name, MessageKind kind) {
  const int scratch = CreateScratchFile();
  if (scratch < 0) return false;
  const int in = OpenReadDescriptor(name);
  const bool written = in >= 0 && WriteMessageTexts(in, kind, scratch);
  CloseDescriptor(in);
  if (!written || !RewindDescriptor(scratch)) {
    CloseDescriptor(scratch);
    return false;
  }
  return state.input.Adopt(scratch, LineEnds::kAny);
}

}  // namespace

// The first block, read to look for a byte order mark, also tells a saved
// message from a plain part file, which is then read on from there.
bool OpenPartText(JobState& state, const ShortText& name, std::optional<FileIdentity>* identity) {
  state.input_name = name;
  if (!state.input.Open(name, LineEnds::kAny)) return false;
  if (identity) *identity = state.input.identity();
  const MessageKind kind = KindOfFile(state.input.Buffered().substr(0, kMessageSniffBytes));
  if (kind == MessageKind::kNone) return true;
  if (OpenMessageTexts(state, name, kind)) return true;
  // Without room for the decoded text, the file is still read as it is.
  return state.input.Open(name, LineEnds::kAny);
}

// An existing file is appended to, so that a block file collects the parts
// of several jobs; the writer cuts an old file at a Ctrl-Z near its end.
bool OpenOutputText(JobState& state, const ShortText& name) {
  state.output_name = name;
  if (FileExists(name)) return state.output.OpenAppend(name);
  return state.output.Create(name);
}

bool CreateOutputText(JobState& state, const ShortText& name) {
  state.output_name = name;
  return state.output.Create(name);
}

bool CreateOutputText(JobState& state, const FolderNames& folder, const ShortText& name) {
  state.output_name = name;
  return state.output.CreateResolved(folder.Resolve(name.view()));
}

}  // namespace dovetrax

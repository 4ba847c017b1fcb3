#include "jobs/job_text_files.h"

#include <functional>
#include <utility>

#include "mail/readable_text.h"
#include "mail/text_forms.h"
#include "platform/files/file_exists.h"
#include "platform/files/scratch_file.h"
#include "platform/files/text_feed.h"

namespace dovetrax {

bool OpenInputText(JobState& state, const ShortText& name) {
  state.input_name = name;
  return state.input.Open(name);
}

// The first block, read to look for a byte order mark, also tells the
// form the file holds its text in; a plain part file is then read on from
// there, any other form through its decoded text.
bool OpenPartText(JobState& state, const ShortText& name, std::optional<FileIdentity>* identity,
                  ReadableText* found) {
  state.input_name = name;
  if (!state.input.Open(name, LineEnds::kAny)) return false;
  if (identity) *identity = state.input.identity();
  const std::string_view start = state.input.Buffered().substr(0, kMessageSniffBytes);
  const SniffedForm form = SniffTextForm(start);
  if (form.form == TextForm::kPlain) return true;
  if (form.form == TextForm::kUnreadable) {
    if (found) {
      found->forms = form.name;
      found->unreadable = true;
    }
    return true;
  }
  const int in = OpenReadDescriptor(name);
  ReadableText text = in >= 0 ? DecodeText(in, start) : ReadableText();
  CloseDescriptor(in);
  const int decoded = text.fd;
  text.fd = -1;
  if (found) *found = text;
  // Mail parsed while it is read ends with the reading of its pipe.
  std::function<void()> after_close;
  if (text.parsing) after_close = [parsing = text.parsing] { parsing->feed->Join(); };
  if (decoded >= 0 && state.input.Adopt(decoded, LineEnds::kAny, std::move(after_close))) return true;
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

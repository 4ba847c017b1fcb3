#include "jobs/job_text_files.h"

#include "platform/files/file_exists.h"

namespace dovetrax {

bool OpenInputText(JobState& state, const ShortText& name) {
  state.input_name = name;
  return state.input.Open(name);
}

bool OpenPartText(JobState& state, const ShortText& name) {
  state.input_name = name;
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

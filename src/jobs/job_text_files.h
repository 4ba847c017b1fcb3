// The two job text files: every part file, block file and intermediate text
// file is read through the job input and written through the job output.
#pragma once

#include <optional>

#include "jobs/job_state.h"
#include "mail/readable_text.h"
#include "platform/files/file_identity.h"
#include "platform/files/folder_names.h"
#include "text/short_text.h"

namespace dovetrax {

// Binds the job input text file to the name and opens it for reading.
bool OpenInputText(JobState& state, const ShortText& name);
// The same for a part file, whose lines may end in any way a message system
// left them (LineEnds::kAny), in whatever form it holds them (saved mail,
// gzip, UTF-16, HTML: readable_text.h). `identity`, when given, is set to
// the file the name opened (before any decoding); `found`, when given, to
// the forms the text was found in (its descriptor is the reader's).
bool OpenPartText(JobState& state, const ShortText& name, std::optional<FileIdentity>* identity = nullptr,
                  ReadableText* found = nullptr);
// Binds the job output text file to the name: appended to when it exists
// (after the Ctrl-Z cut), created otherwise.
bool OpenOutputText(JobState& state, const ShortText& name);
// Binds the job output text file to the name and starts the file afresh.
bool CreateOutputText(JobState& state, const ShortText& name);
// The same for a name of the current directory, resolved against the
// folder as the job read it once: one open, no look at the disk first.
bool CreateOutputText(JobState& state, const FolderNames& folder, const ShortText& name);

}  // namespace dovetrax

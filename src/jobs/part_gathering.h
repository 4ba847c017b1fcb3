// Reading part files into the set being gathered: each file by the part
// reader's rules, its body lines into the assembly (part_assembly.h), its
// trailers placing the parts; or, for a recover of every set in the files,
// into the store of all parts (part_store.h), from which each set is then
// gathered. The recover job decides which files are read; this is how each
// one is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "jobs/job_run.h"
#include "parts/part_assembly.h"
#include "parts/part_store.h"
#include "platform/files/file_identity.h"
#include "platform/files/file_lock.h"
#include "text/name_list.h"
#include "text/short_text.h"

namespace dovetrax {

struct Gathering {
  Gathering(JobRun& context, const ShortText& text_file_name, std::optional<SetKey> wanted)
      : job(context), text_file(text_file_name), assembly(std::move(wanted)) {}

  JobRun& job;
  ShortText text_file;  // NAME.VEK, in the current directory
  PartAssembly assembly;
  NameList files;  // every file read, in order; parts name theirs by index
  std::uint64_t body_lines = 0;  // the Line number field
  std::uint32_t trailers = 0;    // every trailer read, of any set
  bool set_shown = false;        // the set's total and name are in their fields
  // A file that holds no part is passed over with a note, not a failure
  // (the files of a mail folder, most of them ordinary mail); counted.
  bool pass_over_files_without_parts = false;
  std::uint32_t files_passed_over = 0;
  // A parity part began among the lines outside the data parts of a file.
  bool parity_seen = false;
  // NAME.VEK's own file once the job has started it; it stays the same file
  // to the end of the job, so it is looked up once.
  std::optional<FileIdentity> text_identity;
  // The job's lock on NAME.VEK, from creating it to deleting it.
  FileLock text_lock;

  void Fail(const ShortText& message) { job.report.LastMessage(message); }
};

// Locks NAME.VEK (F(12) when another job holds it) and starts it afresh
// (F(03)); false after a failure, whose message is shown.
bool StartTextFile(Gathering& gathering);

// Opens the part file by the reading rules of part files (any line end, saved
// mail decoded), checks that it is not NAME.VEK itself (F(09)), starts
// NAME.VEK at the first file (F(03), F(12)) and reads the file to its end.
// False when it does not open (`opened` tells which) or after a failure,
// whose message is shown. A file without any part is such a failure
// (F(08)) unless the gathering passes over such files.
bool ReadPartFile(Gathering& gathering, const ShortText& name, bool& opened);

// Every file of a recover of all the sets in them, read once into a store.
struct StoreGathering {
  explicit StoreGathering(JobRun& context) : job(context) {}

  JobRun& job;
  PartStore store;
  NameList files;  // every file read, in order; parts name theirs by index
  std::vector<FileIdentity> identities;  // of the files read, as each opened
  std::uint64_t body_lines = 0;
  std::uint32_t trailers = 0;
  // As for Gathering: files without parts passed over with a note, and
  // whether a parity part began outside the data parts.
  bool pass_over_files_without_parts = false;
  std::uint32_t files_passed_over = 0;
  bool parity_seen = false;
  // The set whose parts go straight into its own NAME.VEK as they are read,
  // which the store then does not keep: the set wanted, else the first one
  // met, named by `direct_name`, once its NAME.VEK is started (never one of
  // `listed`, the files to be read: looked up only when a file of that name
  // is there already). Where it cannot be started quietly,
  // the set is stored as any other and its gathering later says why.
  std::optional<SetKey> wanted;
  std::function<ShortText(const SetKey&)> direct_name;
  NameList listed;
  std::unique_ptr<Gathering> direct;
  bool direct_tried = false;
  bool direct_failed = false;  // a part could not be handed to it

  void Fail(const ShortText& message) { job.report.LastMessage(message); }
};

// Reads the part file into the store, by the same rules as ReadPartFile.
bool ReadIntoStore(StoreGathering& gathering, const ShortText& name, bool& opened);

}  // namespace dovetrax

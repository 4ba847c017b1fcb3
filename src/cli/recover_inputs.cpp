/*
 * Turns the names given to a recover into one flat list of files, in the order given. Each name
 * goes one of three ways: standard input is copied, a folder gives way to its files, and the rest
 * pass through Add. `files` and `seen` grow in step, so an index means the same file in both. The
 * first failure ends the walk, with what was gathered until then still in `inputs`.
 */
#include "cli/recover_inputs.h"

#include <optional>

#include "platform/files/file_exists.h"
#include "platform/files/folder_paths.h"

namespace dovetrax {

namespace {

// The files of a folder; of a Maildir, those of new/ and cur/.
std::optional<std::vector<std::string>> MailFolderFiles(const std::string& path) {
  const std::string base = path.ends_with('/') ? path : path + "/";
  if (!IsFolder(base + "new") || !IsFolder(base + "cur")) return FilesInFolder(path);
  std::optional<std::vector<std::string>> files = FilesInFolder(base + "new");
  std::optional<std::vector<std::string>> seen = FilesInFolder(base + "cur");
  if (!files || !seen) return std::nullopt;
  files->insert(files->end(), seen->begin(), seen->end());
  return files;
}

bool Add(const std::string& name, const JobFolder& folder, RecoverInputs& inputs, std::string& error,
         bool seen = false) {
  const std::optional<ShortText> path = folder.Given(name);
  if (!path) {
    error = "name longer than 255 characters: " + name.substr(0, 40) + "...";
    return false;
  }
  inputs.files.push_back(*path);
  inputs.seen.push_back(seen);
  return true;
}

}  // namespace

bool ReadRecoverInputs(const NameList& given, const JobFolder& folder, LineReport& report,
                       RecoverInputs& inputs, std::string& error) {
  for (const ShortText& name : given) {
    if (name == "-") {
      inputs.names_only = false;
      if (!inputs.input.Take("dovetrax-input", error)) return false;
      report.ShowPathAs(inputs.input.path(), "-");
      inputs.files.push_back(inputs.input.path());
      inputs.seen.push_back(false);
      continue;
    }
    // A name whose path grows too long is looked at as given; unless that is a folder, Add then
    // refuses it.
    const std::string path = folder.Given(name.str()).value_or(name).str();
    const NameLook look = LookAtName(path);
    if (look != NameLook::kFolder) {
      // What is not there is kept too, with `seen` false.
      if (!Add(name.str(), folder, inputs, error, look == NameLook::kFile)) return false;
      continue;
    }
    inputs.names_only = false;
    const std::optional<std::vector<std::string>> files = MailFolderFiles(path);
    if (!files) {
      error = "can't read the folder: " + name.str();
      return false;
    }
    for (const std::string& file : *files) {
      // `folder` has already gone into `path`, so it is not applied to these names again.
      if (!Add(file, JobFolder(), inputs, error)) return false;
    }
  }
  return true;
}

}  // namespace dovetrax

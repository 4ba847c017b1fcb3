// The search for an outside program over the program folder and PATH.
#include "jobs/program_search.h"

#include <filesystem>
#include <string_view>

#include "platform/files/dos_names.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

struct HostName {
  std::string_view dos;
  std::string_view host;
};

// The dos names must be in capitals: the lookup upper-cases the name asked for and compares it
// exactly.
constexpr HostName kHostNames[] = {
    {"VEK.COM", "vek"},
    {"PKUNZIP.EXE", "unzip"},
    {"ARJ.EXE", "arj"},
};

// The directory and the name joined; the result always holds a '/'.
std::string Candidate(const std::string& directory, std::string_view name) {
  std::string result = directory;
  // back() needs a directory that is not empty, which SearchDirectories ensures by leaving empty
  // ones out.
  if (result.back() != '/') result += '/';
  result += name;
  return result;
}

}  // namespace

std::string HostProgramName(const ShortText& dos_name) {
  const ShortText upper = UpperText(dos_name);
  for (const HostName& entry : kHostNames) {
    if (upper.view() == entry.dos) return std::string(entry.host);
  }
  return std::string();
}

std::vector<std::string> SearchDirectories(const char* path, const std::string& program_folder) {
  std::vector<std::string> directories;
  if (!program_folder.empty()) directories.push_back(program_folder);
  if (path != nullptr) {
    const std::string_view value(path);
    std::size_t start = 0;
    // i runs one past the last character so that the end closes the last entry as a ':' would: in
    // "/bin:/usr/bin" (13 characters) i = 4 yields /bin and i = 13 yields /usr/bin.
    for (std::size_t i = 0; i <= value.size(); ++i) {
      if (i < value.size() && value[i] != ':') continue;
      const std::string_view entry = value.substr(start, i - start);
      // By Unix convention an empty PATH entry means the current directory, so it is dropped here.
      if (!entry.empty()) directories.emplace_back(entry);
      start = i + 1;
    }
  }
  return directories;
}

bool IsProgramFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  // status() follows links, and with the error code a missing file gives false instead of an
  // exception.
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::is_regular_file(status)) return false;
  constexpr fs::perms kAnyExecute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return (status.permissions() & kAnyExecute) != fs::perms::none;
}

std::optional<std::string> FindProgram(const ShortText& dos_name, const char* path,
                                       const std::string& program_folder) {
  if (dos_name.empty()) return std::nullopt;
  const std::string host = HostProgramName(dos_name);
  // Both names are tried in one directory before the next, so vek in the program folder wins over
  // a VEK.COM further along PATH.
  for (const std::string& directory : SearchDirectories(path, program_folder)) {
    const std::string dos = ResolveName(Candidate(directory, dos_name.view()));
    if (IsProgramFile(dos)) return dos;
    if (!host.empty()) {
      const std::string native = Candidate(directory, host);
      if (IsProgramFile(native)) return native;
    }
  }
  return std::nullopt;
}

}  // namespace dovetrax

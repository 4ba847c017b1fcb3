// Loading a module beside the program through the dynamic loader; see
// program_module.h.
#include "platform/files/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace dovetrax {

namespace {

// The folder of the running program, without a slash at its end; empty
// when it cannot be told.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string self(path, static_cast<std::size_t>(length));
  const std::size_t slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

}  // namespace

void* LoadProgramModule(std::string_view file, const std::vector<std::string>& folders, const char* symbol,
                        std::string& problem) {
  const std::string name(file);
  const std::string base = ProgramFolder();
  if (base.empty()) {
    problem = name + ": the program's own folder is not to be found";
    return nullptr;
  }
  std::string looked;
  for (const std::string& folder : folders) {
    const std::string path = folder.empty() ? base + "/" + name : base + "/" + folder + "/" + name;
    if (::access(path.c_str(), F_OK) != 0) {
      looked += (looked.empty() ? "" : ", ") + path;
      continue;
    }
    // Bound at once: a module whose libraries are missing fails here, not
    // at its first call.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = ::dlerror();
      problem = why != nullptr ? std::string(why) : path + ": not loaded";
      return nullptr;
    }
    ::dlerror();
    void* address = ::dlsym(module, symbol);
    if (address == nullptr) {
      problem = path + ": holds no " + symbol;
      return nullptr;
    }
    return address;
  }
  problem = "not found in " + looked;
  return nullptr;
}

}  // namespace dovetrax

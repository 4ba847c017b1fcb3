// Finding and loading the mail module, and the calls of this library that
// go to it; see mime_calls.h.
#include "mail/mime_module.h"

#include "mail/html_text.h"
#include "mail/part_message.h"
#include "platform/files/program_module.h"

namespace dovetrax {

namespace {

struct Loaded {
  const MimeCalls* calls = nullptr;
  std::string problem;
};

const Loaded& Load() {
  static const Loaded loaded = [] {
    Loaded result;
    std::string why;
    // Beside the program in the build tree; in its private library folder
    // once installed (DOVETRAX_MODULE_FOLDER is that folder relative to
    // the installed program's).
    const std::vector<std::string> folders{"", DOVETRAX_MODULE_FOLDER};
    void* entry = LoadProgramModule(kMimeModuleFile, folders, kMimeCallsSymbol, why);
    if (entry != nullptr) {
      const MimeCalls* calls = reinterpret_cast<MimeCallsEntry>(entry)();
      if (calls != nullptr && calls->version == kMimeCallsVersion) {
        result.calls = calls;
        return result;
      }
      why = std::string(kMimeModuleFile) + " is of another build of the program";
    }
    result.problem = "the mail module " + std::string(kMimeModuleFile) + " can't be loaded: " + why;
    return result;
  }();
  return loaded;
}

}  // namespace

const MimeCalls* MimeModule() { return Load().calls; }

std::string MimeModuleProblem() { return Load().problem; }

bool WriteHtmlAsText(int in, std::string_view charset, int out) {
  const MimeCalls* calls = MimeModule();
  return calls != nullptr && calls->write_html_as_text(in, charset, out);
}

std::optional<PartMessage> BuildPartMessage(const PartMessageFields& fields, std::string_view body) {
  const MimeCalls* calls = MimeModule();
  if (calls == nullptr) return std::nullopt;
  return calls->build_part_message(fields, body);
}

}  // namespace dovetrax

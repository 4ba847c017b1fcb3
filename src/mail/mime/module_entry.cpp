// The entry of the mail module: the one symbol it exports, which the
// program looks up once it has loaded it (mail/mime_module.cpp).
#include "mail/mime/module_calls.h"
#include "mail/mime_calls.h"

namespace {

constexpr dovetrax::MimeCalls kCalls{
    dovetrax::kMimeCallsVersion,
    dovetrax::mime::WriteParsedTexts,
    dovetrax::mime::WriteHtmlAsText,
    dovetrax::mime::BuildPartMessage,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const dovetrax::MimeCalls* dovetrax_mime_calls() {
  return &kCalls;
}

// The mail module loaded on first use; see mime_calls.h.
#pragma once

#include <string>

#include "mail/mime_calls.h"

namespace dovetrax {

// The calls of the mail module, loaded once (any thread may ask); null
// when it cannot be had.
const MimeCalls* MimeModule();

// Why the mail module cannot be had, naming it ("the mail module
// dovetrax-mime.so: ..."); empty once it is loaded. Loads it when it is
// not yet asked for.
std::string MimeModuleProblem();

}  // namespace dovetrax

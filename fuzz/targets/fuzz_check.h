// The checks of the fuzz targets. A broken invariant goes to the failure
// handler: by default it prints what failed and aborts, which libFuzzer
// reports as a crash and keeps the input; the replay test installs a
// handler that throws, so that it can name the input and go on.
#pragma once

namespace dovetrax::fuzz {

using FailureHandler = void (*)(const char* what);

// Installs `handler` (nullptr: the default). A handler must not return.
void SetFailureHandler(FailureHandler handler);

[[noreturn]] void Fail(const char* file, int line, const char* condition);

}  // namespace dovetrax::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::dovetrax::fuzz::Fail(__FILE__, __LINE__, #condition))

/*
 * Builds one line of text from a failed check and passes it to the handler held here, if one is
 * set.
 */
#include "fuzz/targets/fuzz_check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace dovetrax::fuzz {

namespace {
FailureHandler g_handler = nullptr;
}  // namespace

void SetFailureHandler(FailureHandler handler) { g_handler = handler; }

void Fail(const char* file, int line, const char* condition) {
  const std::string what = std::string(file) + ":" + std::to_string(line) + ": check failed: " + condition;
  if (g_handler != nullptr) g_handler(what.c_str());
  std::fprintf(stderr, "%s\n", what.c_str());
  // Also reached when a handler returns, so the [[noreturn]] promise still holds.
  std::abort();
}

}  // namespace dovetrax::fuzz

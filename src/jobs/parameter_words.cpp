// Splitting a parameter line into arguments, with names resolved to the
// files that are really there.
#include "jobs/parameter_words.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/files/dos_names.h"

namespace dovetrax {

namespace {

constexpr char kBlank = ' ';

// The real spelling of an existing file or directory; nothing when the name
// names nothing.
std::optional<std::string> ExistingName(std::string_view name) {
  const std::string resolved = ResolveName(name);
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(resolved, error))) return std::nullopt;
  return resolved;
}

std::string Argument(std::string_view word) {
  if (std::optional<std::string> existing = ExistingName(word)) return *existing;
  return std::string(word);
}

std::string_view WithoutOuterBlanks(std::string_view line) {
  const std::size_t first = line.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return std::string_view();
  const std::size_t last = line.find_last_not_of(kBlank);
  return line.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> ParameterWords(const ShortText& lowered_line) {
  const std::string_view whole = WithoutOuterBlanks(lowered_line.view());
  if (whole.find(kBlank) != std::string_view::npos) {
    if (std::optional<std::string> existing = ExistingName(whole)) return {*existing};
  }
  std::vector<std::string> words;
  std::size_t pos = 0;
  while (pos < whole.size()) {
    while (pos < whole.size() && whole[pos] == kBlank) ++pos;
    const std::size_t start = pos;
    while (pos < whole.size() && whole[pos] != kBlank) ++pos;
    if (pos > start) words.push_back(Argument(whole.substr(start, pos - start)));
  }
  return words;
}

}  // namespace dovetrax

// Output names of the encoder and the decoder; see file_names.h.
#include "vek/file_names.h"

#include <algorithm>

namespace dovetrax::vek {

std::string_view LastComponent(std::string_view path) {
  // The result is a view into the caller's bytes and owns nothing. A path that ends in a
  // separator, such as "dir/", gives an empty view, which RestoredNameFor refuses.
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string VekNameFor(std::string_view source_path) {
  const std::string_view component = LastComponent(source_path);
  // Without a dot, find gives npos and substr takes the whole component; "a.tar.gz" becomes
  // "a.VEK".
  std::string name(component.substr(0, component.find('.')));
  name += ".VEK";
  return name;
}

RestoredName RestoredNameFor(std::string_view recorded) {
  const std::string_view component = LastComponent(recorded);
  if (component.empty()) return {"", "it has no file name"};
  if (component == "." || component == "..") return {"", "it names a directory"};
  const bool control = std::any_of(component.begin(), component.end(), [](char c) {
    // Where char is signed, bytes above 127 would otherwise compare as less than 32 and be
    // refused.
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || code == 127;
  });
  if (control) return {"", "it holds a control character"};
  std::string name(component);
  if (name.front() == '.') name.front() = '_';
  return {name, ""};
}

}  // namespace dovetrax::vek

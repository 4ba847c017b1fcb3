// The names vek writes under: NAME.VEK for an encoded file, and the name a
// decoded file is restored under, which comes from the text and is
// therefore outside input. Both '/' and '\' separate directories.
#pragma once

#include <string>
#include <string_view>

namespace dovetrax::vek {

// What follows the last '/' or '\'.
std::string_view LastComponent(std::string_view path);

// NAME.VEK for a source file: its last component up to its first dot, in
// the letter case given, followed by ".VEK".
std::string VekNameFor(std::string_view source_path);

// The name a restored file takes in the current directory: the recorded
// name without any directory part, a leading dot turned into '_'. Empty
// `name` and a `refusal` text when the name cannot be used: nothing left,
// "." or "..", or a control character in it.
struct RestoredName {
  std::string name;
  std::string refusal;
};
RestoredName RestoredNameFor(std::string_view recorded);

}  // namespace dovetrax::vek

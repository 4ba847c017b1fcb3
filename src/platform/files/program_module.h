// A shared module of this program, loaded on first use from the folders
// it is installed in beside the program: the program's own folder (the
// build tree) and its private library folder (an installed package). A
// code that needs large libraries only now and then keeps them out of
// every start this way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dovetrax {

// Looks for the module `file` in each of `folders` in turn (each relative
// to the folder of the running program; "" is that folder itself), loads
// the first one there and gives the address of its `symbol`. Null when
// none is there or it cannot be loaded, and then `problem` says why,
// naming the file. A module stays loaded to the program's end.
void* LoadProgramModule(std::string_view file, const std::vector<std::string>& folders, const char* symbol,
                        std::string& problem);

}  // namespace dovetrax

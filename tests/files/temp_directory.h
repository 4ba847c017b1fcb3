// A fresh directory under /tmp for one test, removed with everything in it
// when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dovetrax {

class TempDirectory {
 public:
  TempDirectory() {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal. If it fails, root_ stays empty.
    char pattern[] = "/tmp/dovetrax-files-XXXXXX";
    if (::mkdtemp(pattern) != nullptr) root_ = pattern;
    EXPECT_FALSE(root_.empty()) << "cannot make a temporary directory";
  }
  ~TempDirectory() {
    std::error_code ignored;
    // An empty root_ means that nothing was made, so nothing is removed. The overload with an
    // error code reports failure without throwing, which matters in a destructor.
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  // A copy would remove the same directory a second time, perhaps while the other was still in
  // use.
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& root() const { return root_; }
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void MakeDirectory(const std::string& name) const { std::filesystem::create_directories(Path(name)); }
  bool Exists(const std::string& name) const {
    // Looks at the link itself, so a dangling link still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(Path(name)));
  }

 private:
  std::string root_;
};

}  // namespace dovetrax

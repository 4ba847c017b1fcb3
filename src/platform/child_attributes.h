// The attributes a spawned program starts with.
#pragma once

#include <spawn.h>

namespace dovetrax {

// Every signal at its default and none blocked, so that the signals this
// program ignores or catches are the defaults again in the child; with
// kOwn, a process group of its own, so that stopping it takes whatever it
// started.
class ChildAttributes {
 public:
  enum class Group { kInherited, kOwn };

  explicit ChildAttributes(Group group);
  ~ChildAttributes();
  ChildAttributes(const ChildAttributes&) = delete;
  ChildAttributes& operator=(const ChildAttributes&) = delete;

  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace dovetrax

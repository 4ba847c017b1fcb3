/*
 * Sets up spawn attributes on construction and frees them on destruction, so the object must
 * outlive the spawn call that uses them.
 */
#include "platform/child_attributes.h"

#include <csignal>

namespace dovetrax {

ChildAttributes::ChildAttributes(Group group) {
  posix_spawnattr_init(&attributes_);
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes_, &all);
  posix_spawnattr_setsigmask(&attributes_, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (group == Group::kOwn) {
    posix_spawnattr_setpgroup(&attributes_, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  // posix_spawn obeys a setting above only when its flag is set here.
  posix_spawnattr_setflags(&attributes_, flags);
}

ChildAttributes::~ChildAttributes() { posix_spawnattr_destroy(&attributes_); }

}  // namespace dovetrax

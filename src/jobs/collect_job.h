// The collect job, a mail filter: one message is stored in the spool
// (mail/spool.h); under the spool's lock it joins each set it carries
// parts of, and a set that is then complete, or can be rebuilt from the
// parity held, is recovered by the recover job (archives left packed) in a
// folder of its own inside `into` and given its name there without
// replacing any file. Only then do the set's messages leave the spool, and
// a record keeps a part that comes later from starting the set again.
// Any number of deliveries may run at once; each set is restored once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jobs/job_run.h"
#include "mail/spool.h"
#include "platform/backend.h"

namespace dovetrax {

// How long a delivery waits for the spool's lock.
inline constexpr std::uint64_t kSpoolLockWaitMs = 60000;
// Files left in the spool's tmp/ by a run that did not end go after this.
inline constexpr std::int64_t kStaleTemporarySeconds = 36 * 3600;

struct CollectOutcome {
  enum class Kind : std::uint8_t {
    kNotAPart,  // nothing stored: the message holds no part
    kStored,    // in the spool, or in the file restored
    kTryAgain,  // nothing kept: the mail system must deliver it again
  };
  Kind kind = Kind::kStored;
  std::vector<std::string> restored;  // the paths of the files restored
  std::string reason;                 // of kTryAgain, in one line
};

// Collects the message that descriptor `input` reads. The spool is
// prepared first; `into` is made when it is missing.
CollectOutcome CollectMessage(JobRun& job, Spool& spool, const std::string& into, Clock& clock, int input);

// The spool's lock, tried until kSpoolLockWaitMs have passed on `clock`.
bool WaitForSpoolLock(Spool& spool, Clock& clock);

}  // namespace dovetrax

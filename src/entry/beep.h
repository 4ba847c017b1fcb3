// The warning tone: 1200 Hz for 80 ms on the speaker; returns when it ends.
#pragma once

#include "platform/console.h"

namespace dovetrax {

void Beep(Console& console);

}  // namespace dovetrax

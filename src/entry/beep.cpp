/*
 * Sounds one fixed tone on the console it is handed.
 */
#include "entry/beep.h"

namespace dovetrax {

namespace {
constexpr int kBeepHz = 1200;
constexpr int kBeepMs = 80;
}  // namespace

void Beep(Console& console) { console.Tone(kBeepHz, kBeepMs); }

}  // namespace dovetrax

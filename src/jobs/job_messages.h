// The texts of the jobs' failure messages: the program's tag, a code, the
// words "Fata error!" and three blanks, then what went wrong.
#pragma once

#include <string_view>

#include "text/short_text.h"

namespace dovetrax {

inline ShortText FatalMessage(std::string_view code, const ShortText& what) {
  return ShortText("DOVETRAX: ") + code + " Fata error!   " + what;
}

// The file that a job was asked for is not there ("(E02)" has no "Fata
// error!": nothing was started).
inline ShortText MissingFileMessage(const ShortText& name) { return "DOVETRAX: (E02) can't find: " + name; }

// A file passed over, not a failure: it holds no part (an ordinary mail
// in a mail folder).
inline ShortText NoPartNote(const ShortText& name) { return "DOVETRAX: no part in: " + name; }

// A file's mail held more than the mail reader takes of one message (a
// header, header fields or MIME parts beyond its limits): the rest was
// passed over.
inline ShortText PassedOverNote(const ShortText& name) {
  return "DOVETRAX: beyond the mail limits, passed over in: " + name;
}

// A file whose text needs the mail module (mail that asks for decoding,
// HTML), which cannot be had: `problem` names the module and says why.
inline ShortText NeedsModuleMessage(const ShortText& name, std::string_view problem) {
  return FatalMessage("F(03)", "can't read: " + name + " (" + ShortText(problem) + ")");
}

// A split's source whose name holds a control character ("(E04)" has no
// "Fata error!": nothing was started).
inline ShortText ControlCharacterMessage(const ShortText& name) {
  return "DOVETRAX: (E04) control character in name: " + name;
}

// An outside program that would not end was stopped from the keyboard.
inline ShortText StoppedMessage(const ShortText& program) { return FatalMessage("F(06)", "stopped: " + program); }

// A termination signal ended the job in order.
inline ShortText InterruptedMessage() { return FatalMessage("F(14)", "interrupted"); }

// Another job writes this text file now.
inline ShortText InUseMessage(const ShortText& name) { return FatalMessage("F(12)", "in use: " + name); }

// The job could not get the memory it needs.
inline ShortText OutOfMemoryMessage() { return FatalMessage("F(13)", "out of memory"); }

// The converter's name as the callers give it to the launcher.
inline constexpr std::string_view kConverterName = "VEK.COM";

}  // namespace dovetrax

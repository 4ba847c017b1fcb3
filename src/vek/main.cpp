// vek: turns any file into a VEK 2.0 text that survives plain-text mail and
// message systems, and such a text back into the file.
#include <cstdio>
#include <string>

#include "vek/convert.h"
#include "vek/restored_report.h"

namespace {

constexpr char kHelp[] =
    "Usage: vek [--] FILE\n"
    "       vek --check [--] FILE\n"
    "       vek --help | --version\n"
    "\n"
    "Converts FILE to text or back, choosing the direction by itself.\n"
    "\n"
    "A file that begins with a VEK 2.0 header line is decoded: every line's\n"
    "check, the line count, the size and the CRC-32 are verified, and the file\n"
    "recorded in the header is restored in the current directory under its\n"
    "recorded name, without any directory part. An existing file of that name\n"
    "is never replaced. Where the environment names a report descriptor\n"
    "(DOVETRAX_REPORT_FD, a pipe), the restored name is also written there,\n"
    "as it lies on disk, followed by a line feed.\n"
    "\n"
    "Any other file is encoded as NAME.VEK in the current directory, NAME being\n"
    "the file's name without its directory and without what follows its first\n"
    "dot. The text holds base64 lines of at most 62 characters, each with its\n"
    "own check, so that a damaged line can be named. The report descriptor is\n"
    "told \"text SIZE CRS CHECKSUM\": the text's size, its CR bytes and the sum\n"
    "of its bytes modulo 65536, in decimal. Where the environment names an\n"
    "unnamed, empty file of the current directory (DOVETRAX_TEXT_FILE, a path\n"
    "such as /proc/PID/fd/N), the text is written into it before it is\n"
    "placed under NAME.VEK.\n"
    "\n"
    "With --check, FILE (a VEK 2.0 text) is checked as decoding would check it\n"
    "and nothing is written. A decoding or a check that finds damaged lines\n"
    "also writes each run of them to the report descriptor, as a line\n"
    "\"damaged FIRST-LAST\".\n"
    "\n"
    "Exit status is 0 on success; otherwise vek says in one line what went\n"
    "wrong and exits with 1 (2 for a wrong command line).\n";

}  // namespace

// Options are taken strictly in order, and status 2 is returned before any file is touched. After
// that exactly one call does the work, and its Outcome alone decides the message, the reports and
// the exit status.
int main(int argc, char** argv) {
  // [--check] [--] FILE: after "--" a name is a name, whatever it begins with.
  int next = 1;
  // Only the first argument can be the check option: "vek FILE --check" leaves two arguments and
  // ends in the usage error.
  const bool check = next < argc && std::string(argv[next]) == "--check";
  if (check) ++next;
  const bool options_ended = next < argc && std::string(argv[next]) == "--";
  if (options_ended) ++next;
  // Exactly one argument must remain. For "vek --check" argc is 2 and next is 2, so the difference
  // is 0 and the usage error follows.
  if (argc - next != 1) {
    std::fputs("vek: give one file name (vek --help tells more)\n", stderr);
    return 2;
  }
  const std::string argument = argv[next];
  // Both flags must be clear, so "vek -- --help" converts a file of that name and "vek --check
  // --help" checks one.
  if (!check && !options_ended && (argument == "--help" || argument == "-h")) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (!check && !options_ended && argument == "--version") {
    // The version is joined to the text as adjacent string literals, so the macro has to expand to
    // a quoted string.
    std::fputs("vek " DOVETRAX_VERSION "\n", stdout);
    return 0;
  }
  const dovetrax::vek::Outcome outcome =
      check ? dovetrax::vek::CheckFile(argument) : dovetrax::vek::ConvertFile(argument);
  // The message goes in as an argument to %s, never as the format, because a '%' in it would
  // otherwise be read as a conversion.
  std::fprintf(outcome.ok ? stdout : stderr, "vek: %s\n", outcome.message.c_str());
  if (!outcome.restored.empty()) dovetrax::vek::ReportRestoredName(outcome.restored);
  // This does not depend on outcome.ok, since damaged lines belong to a failed run; the totals
  // below are sent only after success, and only when the optional holds a value.
  if (!outcome.damaged.empty()) dovetrax::vek::ReportDamagedLines(outcome.damaged);
  if (outcome.ok && outcome.written) dovetrax::vek::ReportTextTotals(*outcome.written);
  return outcome.ok ? 0 : 1;
}

// Times the two per-line loops of the jobs on one file, headless, so that a
// benchmark can set them beside `cat FILE > /dev/null`:
//   scan_bench scan FILE          ScanFile over the file
//   scan_bench copy FILE [OUT]    every line read, written to OUT (COPY.OUT
//                                 by default, /dev/null allowed) and counted
//                                 in the Line number field, as a job copies
//                                 the lines of a part
// Prints the figure of the loop itself; the caller times the whole process.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "jobs/file_scan.h"
#include "jobs/job_state.h"
#include "jobs/job_text_files.h"
#include "jobs/line_count_field.h"
#include "platform/files/file_exists.h"
#include "platform/headless_backend.h"
#include "platform/pc.h"
#include "status/full_screen_jobs.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: scan_bench scan FILE | scan_bench copy FILE [OUT]\n");
  return 2;
}

bool Scan(dovetrax::Console& console, const dovetrax::ShortText& file) {
  dovetrax::JobState state;
  if (!dovetrax::ScanFile(console, state, file)) return false;
  std::printf("lines %u checksum %s size %s\n", state.line_counter, state.checksum_text.str().c_str(),
              state.file_size_text.str().c_str());
  return true;
}

bool Copy(dovetrax::Console& console, const dovetrax::ShortText& file, const dovetrax::ShortText& out) {
  dovetrax::JobState state;
  if (!dovetrax::OpenInputText(state, file) || !state.output.Create(out)) return false;
  dovetrax::ShortText line;
  dovetrax::LineCountField count(console);
  while (!state.input.AtEnd()) {
    state.input.ReadLine(line);
    if (!state.output.WriteLine(line)) return false;
    count.Step();
  }
  state.input.Close();
  if (!state.output.Close() || state.input.failed()) return false;
  std::printf("lines %llu\n", static_cast<unsigned long long>(count.count()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string verb = argv[1];
  const dovetrax::ShortText file(argv[2]);
  const dovetrax::ShortText out(argc > 3 ? argv[3] : "COPY.OUT");
  const auto size = dovetrax::FindFileSize(file);
  if (!size) {
    std::fprintf(stderr, "scan_bench: no file %s\n", argv[2]);
    return 1;
  }

  dovetrax::HeadlessBackend backend;
  dovetrax::Pc pc(backend);
  pc.console().SetTextAttr(0x7E);
  const auto start = std::chrono::steady_clock::now();
  bool ok = false;
  if (verb == "scan") {
    ok = Scan(pc.console(), file);
  } else if (verb == "copy") {
    ok = Copy(pc.console(), file, out);
  } else {
    return Usage();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ok) {
    std::fprintf(stderr, "scan_bench: %s failed\n", verb.c_str());
    return 1;
  }
  std::printf("%s %.1f MB/s (%.2f ms)\n", verb.c_str(), static_cast<double>(*size) / 1e6 / seconds, seconds * 1e3);
  return 0;
}

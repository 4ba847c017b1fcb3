// The split job with parity, headless, for the end-to-end suite: the
// full-screen Split dialog asks nothing of parity, so the parts that the
// full-screen Recover then reads are cut here, by the same job.
//   parity_split FILE K P
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "entry/cursor_control.h"
#include "jobs/job_context.h"
#include "jobs/split_job.h"
#include "kit/kit.h"
#include "platform/headless_backend.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: parity_split FILE K P\n");
    return 2;
  }
  char path[PATH_MAX];
  std::string folder = realpath(argv[0], path) ? path : argv[0];
  folder = folder.substr(0, folder.rfind('/'));
  dovetrax::HeadlessBackend backend;
  dovetrax::Pc pc(backend);
  dovetrax::Kit kit(pc);
  dovetrax::CursorControl cursor(pc.console());
  dovetrax::JobState state;
  dovetrax::JobContext job{kit, cursor, state, folder};
  dovetrax::SplitJob(job, dovetrax::ShortText(argv[1]), dovetrax::ShortText(""),
                     static_cast<std::uint8_t>(std::atoi(argv[2])), static_cast<std::uint32_t>(std::atoi(argv[3])));
  const std::string last = pc.screen().Text(21, 78, 18);
  if (last.find("DOVETRAX:") != std::string::npos) {
    std::fprintf(stderr, "parity_split: %s\n", last.c_str());
    return 1;
  }
  return 0;
}

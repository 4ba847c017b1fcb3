// The command line's report: fields as labelled lines, each value once,
// messages as they are, and the running count as a progress line only when
// asked for (standard error a terminal).
#include "cli/line_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "jobs/line_count_field.h"

namespace dovetrax {
namespace {

TEST(LineReport, WritesEachFieldOnceAndMessagesAsTheyAre) {
  std::ostringstream out;
  LineReport report(out, false);
  report.Open(" SPLIT PROCESS ");
  report.State("Dividing VEK file    ");
  report.State("Dividing VEK file    ");
  report.TotalParts(3);
  report.Checksum("1A2B");
  report.LastMessage("DOVETRAX: F(04) Fata error!   DEMO.!3 missing.");
  report.LineNumber(5000);
  report.End(false, "Split file DONE        ");
  EXPECT_EQ(out.str(),
            "dovetrax: SPLIT PROCESS\n"
            "dovetrax: State: Dividing VEK file\n"
            "dovetrax: Total Parts: 3\n"
            "dovetrax: Checksum: 0x1A2B\n"
            "DOVETRAX: F(04) Fata error!   DEMO.!3 missing.\n");
  EXPECT_FALSE(report.succeeded());
}

// The lines that name parts are told whole, however many parts they name.
TEST(LineReport, TellsEveryPartALineNames) {
  std::ostringstream out;
  LineReport report(out, false);
  std::vector<std::uint32_t> missing;
  std::string runs;
  for (std::uint32_t n = 2; n <= 400; n += 2) {
    missing.push_back(n);
    runs += (runs.empty() ? "" : ", ") + std::to_string(n);
  }
  report.MissingParts(missing, 400);
  report.RebuiltParts({4}, 24);
  report.DamagedParts({{std::string(60, 'n') + ".!4", 4}, {std::string(60, 'n') + ".!9", 9}}, 24);
  EXPECT_EQ(out.str(), "DOVETRAX: missing parts " + runs + " of 400\n" +
                           "DOVETRAX: rebuilt part 4 from parity\n" +
                           "DOVETRAX: damaged: " + std::string(60, 'n') + ".!4 (part 4), " + std::string(60, 'n') +
                           ".!9 (part 9)\n");
}

TEST(LineReport, DrawsTheCountAsABarOnATerminalAndErasesItBeforeTheNextLine) {
  std::ostringstream out;
  LineReport report(out, true);
  report.TotalLines(10000);
  out.str("");
  report.LineNumber(5000);
  const std::string bar = "Line number: 5000 of 10000 [###############...............] 50%";
  EXPECT_EQ(out.str(), "\r" + bar);
  out.str("");
  report.End(true, "Split file DONE        ");
  EXPECT_EQ(out.str(), "\r" + std::string(bar.size(), ' ') + "\rdovetrax: Split file DONE\n");
  EXPECT_TRUE(report.succeeded());
}

// A trailer name that would retitle and clear a terminal reaches standard
// error as printable text, and so does a program's output.
TEST(LineReport, TextFromOutsideIsWrittenEscaped) {
  std::ostringstream out;
  LineReport report(out, false);
  report.MainFile("\x1b]0;PWNED\x07\x1b[2J X.TXT");
  report.LastMessage("DOVETRAX: F(04) Fata error!   A\x9b\xff\xc2\x9b\xc3\xa9.!3 missing.");
  EXPECT_EQ(out.str(),
            "dovetrax: Main File: \\x1B]0;PWNED\\x07\\x1B[2J X.TXT\n"
            "DOVETRAX: F(04) Fata error!   A\\x9B\\xFF\\xC2\\x9B\xc3\xa9.!3 missing.\n");

  out.str("");
  report.RunProgram(ProgramPlace::kArchiver, "/bin/sh",
                    {"-c", "printf 'inflating: \\033[2Jx\\r\\n\\tdone\\033'; printf '\\303' >&2; printf '\\251\\n' >&2"});
  EXPECT_EQ(out.str(), "dovetrax: Running: /bin/sh -c printf 'inflating: \\033[2Jx\\r\\n\\tdone\\033'; printf "
                       "'\\303' >&2; printf '\\251\\n' >&2\n"
                       "inflating: \\x1B[2Jx\n\tdone\\x1B\xc3\xa9\n");
}

// Counts told to a report without a screen.
class CountRecorder : public JobReport {
 public:
  void LineNumber(std::uint64_t count) override { told.push_back(count); }
  ProgramRun RunProgram(ProgramPlace, const std::string&, const std::vector<std::string>&) override { return {}; }
  std::vector<std::uint64_t> told;
};

TEST(LineReport, TheCountIsToldAtEveryFewThousandLinesAcrossFields) {
  CountRecorder report;
  // One field per part of 840 lines, as a split of 60 K-bytes starts them.
  std::uint64_t lines = 0;
  for (int part = 0; part < 10; ++part) {
    LineCountField field(report, lines);
    for (int i = 0; i < 840; ++i) field.Step();
    lines = field.count();
  }
  EXPECT_EQ(lines, 8400u);
  EXPECT_EQ(report.told, (std::vector<std::uint64_t>{4096, 8192}));
  LineCountField field(report, lines);
  field.Advance(10000);
  EXPECT_EQ(report.told.back(), 18400u);
}

}  // namespace
}  // namespace dovetrax

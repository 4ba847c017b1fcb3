// The command line's report: fields as labelled lines, each value once,
// messages as they are, a line for each part file only when verbose, and
// one progress line only when asked for (standard error a terminal),
// redrawn at most ten times a second with its rate and time left.
#include "cli/line_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "jobs/line_count_field.h"
#include "platform/headless_backend.h"

namespace dovetrax {
namespace {

// Progress is off and no clock is passed, so the output is plain lines. Fields lose their padding
// blanks and gain a label, and a State equal to the one before writes nothing.
TEST(LineReport, WritesEachFieldOnceAndMessagesAsTheyAre) {
  std::ostringstream out;
  LineReport report(out, false);
  report.Open(" SPLIT PROCESS ");
  report.State("Dividing VEK file    ");
  report.State("Dividing VEK file    ");
  report.TotalParts(3);
  report.Checksum("1A2B");
  report.LastMessage("DOVETRAX: F(04) Fata error!   DEMO.!3 missing.");
  // Neither this count nor the closing text of a failed job adds a line: the expected text ends at
  // the message.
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
  // The even numbers from 2 to 400 are 200 parts with no neighbours, and the expected line spells
  // out each one.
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

// The progress figures follow from 45 bytes a line: 10000 lines are 450.0 kB and 4096 lines are
// 184.3 kB. HeadlessBackend serves as the clock, which the test moves with SleepMs.
TEST(LineReport, DrawsOneProgressLineOnATerminalAndErasesItBeforeTheNextLine) {
  std::ostringstream out;
  HeadlessBackend clock;
  LineReport report(out, true, &clock);
  report.Open(" SPLIT PROCESS ");
  report.State("Dividing VEK file    ");
  report.TotalParts(40);
  report.TotalLines(10000);
  report.PartFile(12, "DEMO.!12");
  clock.SleepMs(100);
  out.str("");
  report.LineNumber(4096);
  const std::string first = "Dividing VEK file  part 12 of 40  184.3 kB of 450.0 kB";
  EXPECT_EQ(out.str(), "\r" + first);
  out.str("");
  clock.SleepMs(1000);
  // 8192 lines at 45 bytes are 368640 bytes, which over 1.1 s is 335.1 kB/s. The 81360 bytes left
  // need about 0.24 s, shown as 0:01 and not 0:00.
  report.LineNumber(8192);
  // 368.6 kB in 1.1 seconds, 81.4 kB left.
  const std::string second = "Dividing VEK file  part 12 of 40  368.6 kB of 450.0 kB  335.1 kB/s  0:01 left";
  EXPECT_EQ(out.str(), "\r" + second);
  out.str("");
  report.End(true, "Split file DONE        ");
  // The erase writes as many blanks as the drawn line was long, between two carriage returns;
  // fewer would leave its tail behind the closing text.
  EXPECT_EQ(out.str(), "\r" + std::string(second.size(), ' ') + "\rdovetrax: Split file DONE\n");
  EXPECT_TRUE(report.succeeded());
}

// The counts arrive at 0, 10, ... 1990 ms. One drawing in each 100 ms gives 20, and the other 180
// calls must write nothing.
TEST(LineReport, RedrawsAtMostTenTimesASecond) {
  std::ostringstream out;
  HeadlessBackend clock;
  LineReport report(out, true, &clock);
  report.State("Recover VEK file  ");
  int drawn = 0;
  for (int step = 1; step <= 200; ++step) {
    out.str("");
    report.LineNumber(static_cast<std::uint64_t>(step) * 100);
    if (!out.str().empty()) ++drawn;
    clock.SleepMs(10);  // two seconds in all
  }
  EXPECT_EQ(drawn, 20);
}

TEST(LineReport, TellsAPartFileOnlyWhenVerboseAndOnlyFailuresWhenQuiet) {
  for (const Verbosity verbosity : {Verbosity::kQuiet, Verbosity::kNormal, Verbosity::kVerbose}) {
    std::ostringstream out;
    LineReport report(out, false);
    report.SetVerbosity(verbosity);
    report.Open(" SPLIT PROCESS ");
    report.State("Dividing VEK file    ");
    report.PartFile(1, "DEMO.!1");
    report.PartFile(2, "DEMO.!2");
    report.Note("DOVETRAX: no part in: lunch.eml");
    report.LastMessage("DOVETRAX: F(03) Fata error!   can't write: DEMO.!3");
    // Builds the expected text in the order of the calls: quiet keeps just the failure, normal
    // adds title, state and note, verbose adds the destinations as well.
    std::string wanted;
    if (verbosity != Verbosity::kQuiet) wanted += "dovetrax: SPLIT PROCESS\ndovetrax: State: Dividing VEK file\n";
    if (verbosity == Verbosity::kVerbose) wanted += "dovetrax: Destination: DEMO.!1\ndovetrax: Destination: DEMO.!2\n";
    if (verbosity != Verbosity::kQuiet) wanted += "DOVETRAX: no part in: lunch.eml\n";
    wanted += "DOVETRAX: F(03) Fata error!   can't write: DEMO.!3\n";
    EXPECT_EQ(out.str(), wanted) << static_cast<int>(verbosity);
  }
}

// Counts told to a report without a screen.
class CountRecorder : public JobReport {
 public:
  void LineNumber(std::uint64_t count) override { told.push_back(count); }
  ProgramRun RunProgram(ProgramPlace, const std::string&, const std::vector<std::string>&,
                        const ProgramEnvironment&) override {
    return {};
  }
  std::vector<std::uint64_t> told;
};

TEST(LineReport, TheCountIsToldAtEveryFewThousandLinesAcrossFields) {
  CountRecorder report;
  // One field per part of 840 lines, as a split of 60 K-bytes starts them.
  std::uint64_t lines = 0;
  // 4096 falls in the fifth part and 8192 in the tenth, so the steps are measured on the running
  // total. A field that counted from zero would stop at 840 and tell nothing.
  for (int part = 0; part < 10; ++part) {
    LineCountField field(report, lines);
    for (int i = 0; i < 840; ++i) field.Step();
    lines = field.count();
  }
  EXPECT_EQ(lines, 8400u);
  EXPECT_EQ(report.told, (std::vector<std::uint64_t>{4096, 8192}));
  LineCountField field(report, lines);
  // One jump from 8400 passes 12288 and 16384, yet the last count told is the true total and not a
  // multiple of 4096.
  field.Advance(10000);
  EXPECT_EQ(report.told.back(), 18400u);
}

}  // namespace
}  // namespace dovetrax

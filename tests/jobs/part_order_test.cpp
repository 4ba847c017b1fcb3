// The parts of a set in whatever order and carrier they come: NAME.VEK is
// the same text byte for byte, whether the parts go straight to their
// places or wait for them, and the real programs restore the same file
// from the part files by name, from the files in the shell's order, from
// one file of shuffled parts and from a shuffled mailbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "jobs/fixtures/job_harness.h"
#include "jobs/fixtures/part_texts.h"
#include "jobs/recover_job.h"
#include "jobs/split_job.h"
#include "status/status_window_report.h"

namespace dovetrax {
namespace {

namespace fs = std::filesystem;

// Every part's text in an mbox mailbox, in the order given, with LF line
// ends as a mail system stores them.
std::string Mailbox(const std::vector<std::string>& parts, const std::vector<int>& order) {
  std::string box;
  for (const int i : order) {
    std::string body = parts[static_cast<std::size_t>(i)];
    for (std::size_t at = 0; (at = body.find("\r\n", at)) != std::string::npos;) body.erase(at, 1);
    box += "From sender@example.org Thu Jan  1 00:00:00 2026\nFrom: sender@example.org\nSubject: part " +
           std::to_string(i + 1) + "\nMIME-Version: 1.0\nContent-Type: text/plain; charset=us-ascii\n\n" + body +
           "\n";
  }
  return box;
}

std::string InOrder(const std::vector<std::string>& parts, const std::vector<int>& order) {
  std::string text;
  for (const int i : order) text += parts[static_cast<std::size_t>(i)];
  return text;
}

std::vector<int> Shuffled(int count, unsigned seed) {
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(seed));
  return order;
}

// The part file names of a set as `ls` gives them: DEMO.!1 DEMO.!10 ...
std::vector<ShortText> ShellOrder(const std::string& stem, int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(stem + ".!" + std::to_string(i));
  std::sort(names.begin(), names.end());
  return std::vector<ShortText>(names.begin(), names.end());
}

class PartOrderTest : public JobHarness {
 protected:
  void SetUp() override {
    JobHarness::SetUp();
    fs::create_directories(Root("fake"));
    SetPath(Root("fake") + ":/usr/bin:/bin");
    // The converter keeps the text it is given.
    Script(Root("fake/vek"), "/bin/cat \"$1\" > '" + Root("converted.vek") + "'");
  }

  // The bodies of `count` parts of `lines` lines each as the split cuts
  // them: part 1 starts with a longer line, every line after it is 62
  // characters, the last part holds half as many, its last line shorter.
  static std::vector<std::vector<std::string>> Bodies(int count, int lines) {
    std::vector<std::vector<std::string>> bodies;
    int n = 0;
    for (int part = 1; part <= count; ++part) {
      std::vector<std::string> body;
      const int in_part = part == count ? lines / 2 : lines;
      for (int line = 0; line < in_part; ++line, ++n) {
        std::string text = "L" + std::to_string(n) + "-";
        text += std::string(62 - text.size(), static_cast<char>('a' + n % 26));
        if (n == 0) text = "VEK 2.0 size=12345 crc32=0123ABCD name=demo.bin xy";
        if (part == count && line == in_part - 1) text.resize(10);
        body.push_back(text);
      }
      bodies.push_back(body);
    }
    return bodies;
  }
  // Their parts; the header gives `text_size`, or the text's size.
  std::vector<std::string> Parts(int count, int lines, const std::string& text_size = "") {
    return PartsOf(Bodies(count, lines), text_size);
  }
  std::vector<std::string> PartsOf(const std::vector<std::vector<std::string>>& bodies,
                                   const std::string& text_size = "") {
    expected_.clear();
    body_texts_.clear();
    for (const auto& body : bodies) {
      body_texts_.push_back(Joined(body));
      expected_ += body_texts_.back();
    }
    std::vector<std::string> parts;
    const int total = static_cast<int>(bodies.size());
    for (int i = 1; i <= total; ++i) {
      parts.push_back(PartText(PartLayout{"", "DEMO.BIN", i, total,
                                          text_size.empty() ? std::to_string(expected_.size()) : text_size,
                                          "0x" + ChecksumText(expected_), bodies[static_cast<std::size_t>(i - 1)]}));
    }
    return parts;
  }

  // Recovers the set from `files`, all here; NAME.VEK as the converter got it.
  std::string RecoverFrom(const std::vector<ShortText>& files) {
    StatusWindowReport window(kit_, cursor_);
    JobRun run{window, state_, job_.program_folder};
    fs::remove(Root("converted.vek"));
    EXPECT_TRUE(RecoverFiles(run, files).done);
    return Read(Root("converted.vek"));
  }
  void Clear() {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
  }

  std::string expected_;                // the text of the last set made
  std::vector<std::string> body_texts_;  // and of each of its parts
};

TEST_F(PartOrderTest, TheTextIsTheSameWhateverOrderThePartsComeIn) {
  const std::vector<std::string> p = Parts(12, 4);
  const std::string text = expected_;
  struct Case {
    const char* what;
    std::vector<int> order;  // of the parts (from 0) in one file
  };
  const std::vector<Case> cases = {
      {"in order", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"last first, part 1 last: placed from the text size", {11, 5, 2, 9, 3, 10, 7, 1, 4, 6, 8, 0}},
      {"middle parts before either end", {6, 2, 9, 4, 7, 0, 3, 5, 1, 8, 10, 11}},
      {"shuffled", Shuffled(12, 1)},
      {"shuffled again", Shuffled(12, 2)},
      {"copies of placed and of waiting parts", {4, 4, 0, 4, 11, 1, 11, 2, 3, 5, 6, 7, 8, 9, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    Write("parts.txt", InOrder(p, c.order));
    EXPECT_EQ(RecoverFrom({"parts.txt"}), text);
    Clear();
    Write("box.mbox", Mailbox(p, c.order));
    EXPECT_EQ(RecoverFrom({"box.mbox"}), text);
  }
  Clear();
  for (int i = 0; i < 12; ++i) Write("DEMO.!" + std::to_string(i + 1), p[static_cast<std::size_t>(i)]);
  EXPECT_EQ(RecoverFrom(ShellOrder("DEMO", 12)), text);
  RecoverJob(job_, "DEMO.!1");
  EXPECT_EQ(Read(Root("converted.vek")), text);
}

// Sets that do not keep to the split's layout, or whose header misleads,
// come out as they would in order.
TEST_F(PartOrderTest, PartsThatDoNotFitTheLayoutStillComeOutInOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> parts;
    std::vector<int> order;
  };
  std::vector<Case> cases;
  {
    // Part 5 one line short.
    std::vector<std::vector<std::string>> bodies = Bodies(8, 4);
    bodies[4].pop_back();
    cases.push_back({"a middle part of another size after parts past it", PartsOf(bodies), {0, 1, 6, 2, 7, 3, 4, 5}});
    cases.push_back({"a middle part of another size before part 1", PartsOf(bodies), {5, 4, 7, 1, 0, 2, 3, 6}});
    // Part 1 one line short, after parts placed by the text size.
    bodies = Bodies(8, 4);
    bodies[0].pop_back();
    cases.push_back({"a part 1 unlike the other parts said", PartsOf(bodies), {7, 2, 5, 1, 3, 0, 4, 6}});
  }
  cases.push_back({"a header that gives a wrong size", Parts(8, 4, "99999"), {7, 2, 5, 1, 3, 0, 4, 6}});
  cases.push_back({"a header that gives a size too small", Parts(8, 4, "100"), {7, 2, 5, 1, 3, 0, 4, 6}});
  cases.push_back({"a header that gives no size", Parts(8, 4, "many"), {7, 2, 5, 1, 3, 0, 4, 6}});
  {
    // A body longer than is held in memory, twice, before part 1.
    std::vector<std::string> long_body(17000, std::string(62, 'Q'));
    cases.push_back({"a part of more than a mebibyte", PartsOf({{"first"}, long_body, {"last"}}), {2, 1, 1, 0}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What the same parts give in order.
    Clear();
    Write("parts.txt", InOrder(c.parts, [&] {
            std::vector<int> in_order(c.parts.size());
            for (std::size_t i = 0; i < in_order.size(); ++i) in_order[i] = static_cast<int>(i);
            return in_order;
          }()));
    const std::string in_order = RecoverFrom({"parts.txt"});
    Clear();
    Write("parts.txt", InOrder(c.parts, c.order));
    EXPECT_EQ(RecoverFrom({"parts.txt"}), in_order);
  }
}

TEST_F(PartOrderTest, WhatCameStaysInNameVekUpToTheFirstMissingPart) {
  const std::vector<std::string> p = Parts(6, 4);
  // Parts 1, 2, 5 and 6 are there; 5 and 6 stood in their places.
  Write("parts.txt", InOrder(p, {5, 0, 4, 1}));
  StatusWindowReport window(kit_, cursor_);
  JobRun run{window, state_, job_.program_folder};

  EXPECT_FALSE(RecoverFiles(run, {"parts.txt"}).done);

  EXPECT_EQ(Read("DEMO.VEK"), body_texts_[0] + body_texts_[1]);
}

// The real split and vek, and the file recovered four ways.
TEST_F(PartOrderTest, EveryDeliveryRestoresTheSameFile) {
  ASSERT_FALSE(BinFolder().empty());
  SetPath("/usr/bin:/bin");
  job_.program_folder = BinFolder();
  std::mt19937 random(28);
  std::string data(150000, '\0');
  for (char& c : data) c = static_cast<char>(random() & 0xFF);
  Write("DEMO.BIN", data);
  SplitJob(job_, "DEMO.BIN", "", 2);
  ASSERT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
  const int total = static_cast<int>(state_.total_parts);
  ASSERT_GT(total, 20);
  std::vector<std::string> parts;
  for (int i = 1; i <= total; ++i) parts.push_back(Read("DEMO.!" + std::to_string(i)));
  const std::vector<int> order = Shuffled(total, 3);

  const auto restored = [&](const char* folder, auto recover) {
    fs::create_directories(Root(folder));
    fs::current_path(Root(folder));
    recover();
    EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Recover file DONE      ") << folder;
    return Read("DEMO.BIN") == data;
  };
  StatusWindowReport window(kit_, cursor_);
  JobRun run{window, state_, job_.program_folder};
  const auto numbered = [&] {
    for (int i = 0; i < total; ++i) Write("DEMO.!" + std::to_string(i + 1), parts[static_cast<std::size_t>(i)]);
  };
  EXPECT_TRUE(restored("by-name", [&] { numbered(); RecoverJob(job_, "DEMO.!1"); }));
  EXPECT_TRUE(restored("shell-order", [&] { numbered(); RecoverFiles(run, ShellOrder("DEMO", total)); }));
  EXPECT_TRUE(restored("one-file", [&] { Write("parts.txt", InOrder(parts, order)); RecoverFiles(run, {"parts.txt"}); }));
  EXPECT_TRUE(restored("mailbox", [&] { Write("box.mbox", Mailbox(parts, order)); RecoverFiles(run, {"box.mbox"}); }));
}

}  // namespace
}  // namespace dovetrax

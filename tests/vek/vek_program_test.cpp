// The real vek program, run in a scratch directory: round trips, the shape
// of every line it writes, damaged texts, recorded names that try to leave
// the directory, and files that are already there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_directory.h"
#include "vek_test_support.h"

namespace dovetrax::vek {
namespace {

namespace fs = std::filesystem;
using testing::EntryNames;
using test::JoinCrLf;
using test::MakeVekText;
using test::RandomBytes;
using testing::ReadFile;
using test::RunVek;
using test::SplitCrLf;
using testing::WriteFile;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

// Each test gets a new scratch folder with two empty folders side by side: texts are made in
// sender and restored in receiver, so a restored file cannot be mistaken for its source. RunVek
// puts its records beside the folder it runs in, hence in the scratch folder, and removes them
// again.
class VekProgram : public ::testing::Test {
 protected:
  VekProgram() {
    fs::create_directory(sender());
    fs::create_directory(receiver());
  }
  fs::path sender() const { return scratch_.path() / "sender"; }
  fs::path receiver() const { return scratch_.path() / "receiver"; }

  // Encodes `data` as sender/NAME and returns the text of NAME.VEK.
  std::string Encode(const std::string& name, const std::string& data) {
    WriteFile(sender() / name, data);
    const test::Run run = RunVek(sender(), {name});
    // EXPECT and not ASSERT, since a fatal assertion cannot stand in a function that returns a
    // value.
    EXPECT_EQ(run.status, 0) << run.err;
    // The name is cut at its first dot: demo.zip gives demo.VEK. Without a dot, substr takes the
    // whole name.
    return ReadFile(sender() / (name.substr(0, name.find('.')) + ".VEK"));
  }

  // Decodes `text` saved as receiver/IN.VEK.
  test::Run Decode(const std::string& text) {
    WriteFile(receiver() / "IN.VEK", text);
    return RunVek(receiver(), {"IN.VEK"});
  }

  testing::TempDirectory scratch_;
};

// What the part files need of every line: CR LF at the end, at most 255
// characters, no Ctrl-Z, nothing a part reader takes for a header or a
// trailer; body lines of the base64 alphabet only, at most 62 characters.
void ExpectCarriableText(const std::string& text) {
  std::string rest;
  // Splits at CR LF pairs alone, so a lone CR or LF stays inside a line, where the search below
  // finds it.
  const std::vector<std::string> lines = SplitCrLf(text, &rest);
  ASSERT_EQ(rest, "") << "text after the last CR LF";
  ASSERT_GE(lines.size(), 2u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    ASSERT_LE(line.size(), 255u) << "line " << i + 1;
    ASSERT_EQ(line.find_first_of(std::string("\r\n\x1a", 3)), std::string::npos)
        << "line " << i + 1;
    // Twelve characters are the length of "=== DOVETRAX". They are compared in upper case, so that
    // any spelling of it is caught; "=== TOP" is compared as written.
    std::string upper = line.substr(0, 12);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_NE(upper, "=== DOVETRAX") << "line " << i + 1;
    ASSERT_NE(line.substr(0, 7), "=== TOP") << "line " << i + 1;
    const bool body = i > 0 && i + 1 < lines.size();
    if (body) {
      ASSERT_LE(line.size(), 62u) << "line " << i + 1;
      ASSERT_EQ(line.find_first_not_of(kAlphabet), std::string::npos) << "line " << i + 1;
    }
  }
  EXPECT_EQ(lines.front().substr(0, 8), "VEK 2.0 ");
}

TEST_F(VekProgram, RoundTripsFilesByteForByte) {
  for (const std::size_t size : {0, 1, 45, 46, 1 << 20, 10 << 20}) {
    const std::string data = RandomBytes(size, static_cast<std::uint32_t>(size) + 11);
    std::string stem = "f";
    stem += std::to_string(size);
    const std::string name = stem + ".bin";
    const std::string text = Encode(name, data);
    ExpectCarriableText(text);
    // Body lines hold 45 bytes, rounded up, and header and end line add two: 46 bytes give 90 / 45
    // + 2 = 4 lines, 0 bytes give 2.
    EXPECT_EQ(SplitCrLf(text).size(), (size + 44) / 45 + 2) << size;

    // Saved under another name and with a lower-case ending, so the restored name has to come from
    // the header.
    fs::copy_file(sender() / (stem + ".VEK"), receiver() / "x.vek");
    const test::Run run = RunVek(receiver(), {"x.vek"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(receiver() / name), data) << size;
    fs::remove(receiver() / name);
    fs::remove(receiver() / "x.vek");
  }
  EXPECT_EQ(EntryNames(receiver()), std::vector<std::string>{});
}

TEST_F(VekProgram, KeepsOddNamesAndFindsTheSourceElsewhere) {
  const std::string data = RandomBytes(100, 1);
  // The folder has a dot of its own: the name of the text must be cut from the last part of the
  // path, not from the whole.
  fs::create_directory(scratch_.path() / "in.d");
  const std::string name = "my file 100%.tar.gz";
  WriteFile(scratch_.path() / "in.d" / name, data);
  ASSERT_EQ(RunVek(sender(), {"../in.d/" + name}).status, 0);
  // The text lies in the directory vek runs in, not beside the source, and its name ends before
  // the first dot.
  EXPECT_EQ(EntryNames(sender()), std::vector<std::string>{"my file 100%.VEK"});
  const std::string text = ReadFile(sender() / "my file 100%.VEK");
  // A space becomes %20 and the percent sign %25, so the name stays one word in the header. The
  // space at the end of the search shows that the name stops there.
  EXPECT_NE(SplitCrLf(text)[0].find("name=my%20file%20100%25.tar.gz "), std::string::npos);
  ASSERT_EQ(Decode(text).status, 0);
  EXPECT_EQ(ReadFile(receiver() / name), data);
}

// Its messages show a UTF-8 name as it is, and a control byte escaped.
TEST_F(VekProgram, MessagesShowNamesAsTheyAre) {
  const std::string name = "caf\xC3\xA9 \xC3\x87.bin";
  WriteFile(sender() / name, "data");
  const test::Run encoded = RunVek(sender(), {name});
  ASSERT_EQ(encoded.status, 0) << encoded.err;
  EXPECT_NE(encoded.out.find("caf\xC3\xA9 \xC3\x87.VEK"), std::string::npos) << encoded.out;
  const test::Run decoded = Decode(ReadFile(sender() / "caf\xC3\xA9 \xC3\x87.VEK"));
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  EXPECT_NE(decoded.out.find("restored caf\xC3\xA9 \xC3\x87.bin ("), std::string::npos) << decoded.out;

  // No such file is needed: the message that names it is what counts. ESC followed by [2J clears
  // many terminals, so the name must not reach the screen raw.
  const test::Run missing = RunVek(sender(), {"gone\x1b[2J.bin"});
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.err.find("gone%1B[2J.bin"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << missing.err;
}

TEST_F(VekProgram, ReplacesNameVekUnderTheSpellingAlreadyThere) {
  WriteFile(sender() / "DEMO.VEK", "left by an earlier run\r\n");
  // The returned text is not used: Encode looks for demo.VEK, while the new text lies in DEMO.VEK.
  Encode("demo.zip", "new content");
  EXPECT_EQ(EntryNames(sender()), (std::vector<std::string>{"DEMO.VEK", "demo.zip"}));
  const std::string text = ReadFile(sender() / "DEMO.VEK");
  EXPECT_EQ(text.substr(0, 8), "VEK 2.0 ");
  ASSERT_EQ(Decode(text).status, 0);
  EXPECT_EQ(ReadFile(receiver() / "demo.zip"), "new content");
}

TEST_F(VekProgram, ReplacesALinkNamedNameVekNotItsTarget) {
  WriteFile(scratch_.path() / "target", "must stay");
  fs::create_symlink(scratch_.path() / "target", sender() / "demo.VEK");
  // The text of demo.zip goes to demo.VEK, the name the link holds. Writing through the link would
  // change target; a new file put in its place leaves it alone.
  Encode("demo.zip", "data");
  EXPECT_EQ(ReadFile(scratch_.path() / "target"), "must stay");
  EXPECT_FALSE(fs::is_symlink(sender() / "demo.VEK"));
  EXPECT_EQ(ReadFile(sender() / "demo.VEK").substr(0, 8), "VEK 2.0 ");
}

TEST_F(VekProgram, RefusesToEncodeAFileOverItself) {
  // Content without a VEK header is a file to encode, and the text of notes.VEK would be called
  // notes.VEK too.
  WriteFile(sender() / "notes.VEK", "plain text, not a VEK text\r\n");
  const test::Run run = RunVek(sender(), {"notes.VEK"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadFile(sender() / "notes.VEK"), "plain text, not a VEK text\r\n");
  EXPECT_EQ(EntryNames(sender()), std::vector<std::string>{"notes.VEK"});
}

// Lines as in the file: 1 header, 2..24 the 23 body lines of 1000 bytes,
// 25 the end line.
struct Damage {
  const char* what;
  std::function<std::string(const std::string&)> apply;
  const char* named;  // the part of the message that names the place
};

// Edits a text by lines. JoinCrLf ends every line with CR LF, so a cut that leaves a line open
// cannot be made here; that case shortens the text itself.
std::string EditLines(const std::string& text,
                      const std::function<void(std::vector<std::string>&)>& edit) {
  std::vector<std::string> lines = SplitCrLf(text);
  edit(lines);
  return JoinCrLf(lines);
}

const Damage kDamages[] = {
    {"a flipped character",
     [](const std::string& t) {
       // Choosing between two letters makes sure the character changes. Both belong to the base64
       // alphabet, so the character alone does not give the damage away.
       return EditLines(t, [](auto& l) { l[9][20] = l[9][20] == 'x' ? 'y' : 'x'; });
     },
     "damaged line 10"},
    {"a removed line",
     [](const std::string& t) { return EditLines(t, [](auto& l) { l.erase(l.begin() + 4); }); },
     "damaged line 5; 1 line missing"},
    {"a swapped pair",
     [](const std::string& t) { return EditLines(t, [](auto& l) { std::swap(l[11], l[12]); }); },
     "damaged lines 12, 13"},
    {"a cut in the middle", [](const std::string& t) { return t.substr(0, 64 * 7 + 30); },
     "damaged line 8"},
    {"a cut after a line",
     [](const std::string& t) { return t.substr(0, t.find("\r\n", 64 * 15) + 2); },
     "ends after line 16"},
    {"a lost end line",
     [](const std::string& t) { return EditLines(t, [](auto& l) { l.pop_back(); }); },
     "ends after line 24"},
    {"a damaged header",
     [](const std::string& t) {
       std::string d = t;
       // Byte 15 lies past the opening "VEK 2.0 ", which stays whole, so the text is still taken
       // for a VEK text and the header is named.
       d[15] = '9';
       return d;
     },
     "line 1, the header"},
};

TEST_F(VekProgram, RefusesDamagedTextsNamingTheLineAndLeavingNoFile) {
  const std::string text = Encode("demo.zip", RandomBytes(1000, 2));
  for (const Damage& d : kDamages) {
    const test::Run run = Decode(d.apply(text));
    EXPECT_EQ(run.status, 1) << d.what;
    EXPECT_NE(run.err.find(d.named), std::string::npos) << d.what << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << d.what << ": " << run.err;
    EXPECT_EQ(EntryNames(receiver()), std::vector<std::string>{"IN.VEK"}) << d.what;
  }
}

// --check gives the same verdict as decoding and writes nothing; the runs
// of damaged lines go to the report descriptor.
TEST_F(VekProgram, ChecksATextWithoutWritingAnything) {
  const std::string text = Encode("demo.zip", RandomBytes(1000, 2));
  WriteFile(receiver() / "IN.VEK", text);
  const test::Run sound = RunVek(receiver(), {"--check", "IN.VEK"});
  EXPECT_EQ(sound.status, 0) << sound.err;
  EXPECT_NE(sound.out.find("IN.VEK is sound: demo.zip, 1000 bytes"), std::string::npos) << sound.out;
  for (const Damage& d : kDamages) {
    WriteFile(receiver() / "IN.VEK", d.apply(text));
    const test::Run run = RunVek(receiver(), {"--check", "IN.VEK"});
    EXPECT_EQ(run.status, 1) << d.what;
    EXPECT_NE(run.err.find(d.named), std::string::npos) << d.what << ": " << run.err;
    EXPECT_EQ(EntryNames(receiver()), std::vector<std::string>{"IN.VEK"}) << d.what;
  }
  std::vector<std::string> lines = SplitCrLf(text);
  lines[3][5] = lines[3][5] == 'A' ? 'B' : 'A';
  lines[7][5] = lines[7][5] == 'A' ? 'B' : 'A';
  lines[8][5] = lines[8][5] == 'A' ? 'B' : 'A';
  WriteFile(receiver() / "IN.VEK", JoinCrLf(lines));
  const std::string vek = std::string(std::getenv("DOVETRAX_BIN")) + "/vek";
  const fs::path report = scratch_.path() / "report";
  // The shell sets redirections from left to right: descriptor 3 takes the pipe while that is
  // still standard output, and only then do the other two go to /dev/null. So cat receives the
  // report alone.
  const std::string command = "cd '" + receiver().string() + "' && { DOVETRAX_REPORT_FD=3 '" + vek +
                              "' --check IN.VEK 3>&1 >/dev/null 2>&1; } | cat > '" + report.string() + "'";
  std::system(command.c_str());
  EXPECT_EQ(ReadFile(report), "damaged 4-4\ndamaged 8-9\n");
  WriteFile(receiver() / "PLAIN.TXT", "not a text of vek\r\n");
  // With --check a plain file is an error, status 1, where without it vek would encode it. A
  // second file is a wrong command line, status 2.
  EXPECT_EQ(RunVek(receiver(), {"--check", "PLAIN.TXT"}).status, 1);
  EXPECT_EQ(RunVek(receiver(), {"--check", "PLAIN.TXT", "x"}).status, 2);
}

TEST_F(VekProgram, RestoresRecordedNamesOnlyInTheCurrentDirectory) {
  // A file outside the current directory that an absolute recorded name
  // points at; /etc/passwd is another, but other programs may change it
  // while the test runs.
  const fs::path outside = sender() / "kept";
  WriteFile(outside, "kept bytes");
  // The last part of the recorded name counts, after a slash or a backslash. A dot in front
  // becomes an underscore, so no hidden file appears. Refused are names whose last part is empty,
  // "." or "..", and those with control bytes.
  const struct {
    std::string recorded;
    const char* restored;  // "" when the name is refused
  } kNames[] = {
      {"../x", "x"},
      {"/etc/passwd", "passwd"},
      {outside.string(), "kept"},
      {"a/b", "b"},
      {"c:\\dos\\x.com", "x.com"},
      {".profile", "_profile"},
      {"..", ""},
      {".", ""},
      {"a/..", ""},
      {"", ""},
      {"bell\x07", ""},
      {"esc\x1b[2J", ""},
  };
  for (const auto& n : kNames) {
    // Made in memory, because vek records a source without its folders and would not give such
    // names.
    const test::Run run = Decode(MakeVekText("payload", n.recorded));
    const std::string restored = n.restored;
    if (restored.empty()) {
      EXPECT_EQ(run.status, 1) << n.recorded;
      EXPECT_NE(run.err.find("refused"), std::string::npos) << run.err;
      EXPECT_EQ(EntryNames(receiver()), std::vector<std::string>{"IN.VEK"}) << n.recorded;
    } else {
      EXPECT_EQ(run.status, 0) << n.recorded << ": " << run.err;
      EXPECT_EQ(EntryNames(receiver()), (std::vector<std::string>{"IN.VEK", restored})) << n.recorded;
      EXPECT_EQ(ReadFile(receiver() / restored), "payload");
      fs::remove(receiver() / restored);
    }
    EXPECT_EQ(EntryNames(scratch_.path()), (std::vector<std::string>{"receiver", "sender"}));
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
  }
  // The recorded absolute name pointed here; "payload" in it would show that the name was
  // followed.
  EXPECT_EQ(ReadFile(outside), "kept bytes");
  EXPECT_NE(ReadFile("/etc/passwd"), "payload");
}

TEST_F(VekProgram, NeverReplacesAnExistingFileWithOtherContent) {
  const std::string text = MakeVekText("the new bytes", "demo.zip");
  // What lies under the recorded name before the decoding, and the status expected. The first old
  // content has 13 bytes like the new one, so sizes alone cannot tell them apart; equal bytes
  // count as restored, status 0.
  const struct {
    const char* what;
    std::function<void(const fs::path&)> prepare;
    int status;
  } kCases[] = {
      {"same size, other bytes", [](const fs::path& p) { WriteFile(p, "the old bytes"); }, 1},
      {"other size", [](const fs::path& p) { WriteFile(p, "old"); }, 1},
      {"the same bytes", [](const fs::path& p) { WriteFile(p, "the new bytes"); }, 0},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }, 1},
  };
  for (const auto& c : kCases) {
    const fs::path existing = receiver() / "demo.zip";
    c.prepare(existing);
    const std::string before = fs::is_directory(existing) ? "" : ReadFile(existing);
    const test::Run run = Decode(text);
    EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
    if (!fs::is_directory(existing)) {
      EXPECT_EQ(ReadFile(existing), before) << c.what;
    }
    EXPECT_EQ(EntryNames(receiver()), (std::vector<std::string>{"IN.VEK", "demo.zip"})) << c.what;
    fs::remove_all(existing);
  }
}

TEST_F(VekProgram, NeverWritesThroughALink) {
  const std::string text = MakeVekText("the new bytes", "demo.zip");
  // The target holds the very bytes to be restored, so a program that followed the link would find
  // them equal and end with 0. Status 1 shows that the link itself is refused.
  WriteFile(scratch_.path() / "target", "the new bytes");
  fs::create_symlink(scratch_.path() / "target", receiver() / "demo.zip");
  EXPECT_EQ(Decode(text).status, 1);
  fs::remove(receiver() / "demo.zip");
  // A link to nothing: creating a file through it would make nowhere appear. The check with exists
  // follows links too, but is given the target's own path.
  fs::create_symlink(scratch_.path() / "nowhere", receiver() / "demo.zip");
  EXPECT_EQ(Decode(text).status, 1);
  EXPECT_FALSE(fs::exists(scratch_.path() / "nowhere"));
  EXPECT_EQ(ReadFile(scratch_.path() / "target"), "the new bytes");
}

// The name a decoded file lies under, told to the program that started vek
// through the pipe its environment names; never into a file.
TEST_F(VekProgram, ReportsTheRestoredNameThroughAPipeOnly) {
  const char* folder = std::getenv("DOVETRAX_BIN");
  // A std::string must not be made from a null pointer, so the test stops here when the variable
  // is not set.
  ASSERT_NE(folder, nullptr);
  const std::string vek = std::string(folder) + "/vek";
  WriteFile(receiver() / "IN.VEK", MakeVekText("data", ".hidden zip"));
  const fs::path report = scratch_.path() / "report";
  const std::string through_pipe = "cd '" + receiver().string() + "' && { DOVETRAX_REPORT_FD=3 '" + vek +
                                   "' IN.VEK 3>&1 >/dev/null; } | cat > '" + report.string() + "'";
  ASSERT_EQ(std::system(through_pipe.c_str()), 0);
  EXPECT_EQ(ReadFile(report), "_hidden zip\n");
  // Again: the file is there with the same bytes, and is named again.
  ASSERT_EQ(std::system(through_pipe.c_str()), 0);
  EXPECT_EQ(ReadFile(report), "_hidden zip\n");

  fs::remove(receiver() / "_hidden zip");
  // Now descriptor 3 is a regular file. The shell empties it first, so an empty report proves that
  // nothing was written, and with no pipeline the status is that of vek.
  const std::string into_file = "cd '" + receiver().string() + "' && DOVETRAX_REPORT_FD=3 '" + vek +
                                "' IN.VEK 3>'" + report.string() + "' >/dev/null";
  ASSERT_EQ(std::system(into_file.c_str()), 0);
  EXPECT_EQ(ReadFile(report), "");
  EXPECT_EQ(ReadFile(receiver() / "_hidden zip"), "data");
}

// An encoding tells the size, the CR bytes and the checksum of the text
// it wrote, its final header line counted (written again at the end, with
// the CRC-32 that was not known at the start).
TEST_F(VekProgram, TellsTheTotalsOfTheTextItWrote) {
  const char* folder = std::getenv("DOVETRAX_BIN");
  ASSERT_NE(folder, nullptr);
  const std::string vek = std::string(folder) + "/vek";
  for (const std::size_t size : {std::size_t{0}, std::size_t{44}, std::size_t{300000}}) {
    std::string data(size, '\0');
    // 131 is odd, so every 256 bytes in a row hold each byte value once: 7, 138, 13 and so on.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    WriteFile(sender() / "DATA.BIN", data);
    fs::remove(sender() / "DATA.VEK");
    const fs::path report = scratch_.path() / "report";
    const std::string command = "cd '" + sender().string() + "' && { DOVETRAX_REPORT_FD=3 '" + vek +
                                "' DATA.BIN 3>&1 >/dev/null; } | cat > '" + report.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = ReadFile(sender() / "DATA.VEK");
    unsigned sum = 0;
    // The sum of the bytes, kept to 16 bits; unsigned char keeps bytes from 0x80 on positive. The
    // text is read after vek has ended, so the final header is what counts.
    for (const unsigned char c : text) sum = (sum + c) & 0xFFFF;
    const auto crs = std::count(text.begin(), text.end(), '\r');
    EXPECT_EQ(ReadFile(report), "text " + std::to_string(text.size()) + " " + std::to_string(crs) + " " +
                                    std::to_string(sum) + "\n")
        << size;
  }
}

TEST_F(VekProgram, ExplainsItselfAndRefusesAWrongCommandLine) {
  for (const char* option : {"--help", "-h"}) {
    const test::Run run = RunVek(sender(), {option});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Usage: vek [--] FILE"), std::string::npos);
    EXPECT_NE(run.out.find("VEK 2.0"), std::string::npos);
  }
  const test::Run version = RunVek(sender(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vek 7.0\n");
  EXPECT_EQ(version.err, "");
  // Status 2 is for a wrong command line, here no file or too many; a file that cannot be encoded
  // gives 1.
  EXPECT_EQ(RunVek(sender(), {}).status, 2);
  EXPECT_EQ(RunVek(sender(), {"a", "b"}).status, 2);
  EXPECT_EQ(RunVek(sender(), {"--", "a", "b"}).status, 2);
  EXPECT_EQ(RunVek(sender(), {"--check", "--"}).status, 2);
  const test::Run missing = RunVek(sender(), {"no-such-file"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot open no-such-file"), std::string::npos);
  EXPECT_EQ(RunVek(sender(), {"."}).status, 1);
  EXPECT_EQ(EntryNames(sender()), std::vector<std::string>{});
}

// After "--" a name that looks like an option is a file: "--help" is
// encoded, not answered.
TEST_F(VekProgram, ANameAfterTheEndOfOptionsIsAFile) {
  WriteFile(sender() / "--help", "data");
  const test::Run run = RunVek(sender(), {"--", "--help"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("Usage"), std::string::npos);
  // Without a dot in the name, .VEK is added to all of it.
  EXPECT_TRUE(fs::exists(sender() / "--help.VEK"));
  EXPECT_EQ(RunVek(sender(), {"--check", "--", "--help.VEK"}).status, 0);
}

}  // namespace
}  // namespace dovetrax::vek

// The base64 codec (table and vector forms) and the line check.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "vek/base64_codec.h"
#include "vek/base64_ssse3.h"
#include "vek/body_lines.h"
#include "vek/line_check.h"
#include "vek_test_support.h"

namespace dovetrax::vek {
namespace {

// The text is sized by EncodedLength and filled with '?', so if the codec writes fewer characters
// than that, the leftover marks break the comparison.
std::string Encode(const std::string& data) {
  std::string text(EncodedLength(data.size()), '?');
  EncodeBase64(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), text.data());
  return text;
}

// Decoded bytes, or "<bad>" when the text is refused.
std::string Decode(const std::string& text) {
  // Four characters carry at most three bytes, so 8 characters need room for 6; four more are
  // added on top.
  std::string bytes(text.size() / 4 * 3 + 4, '\0');
  const long size =
      DecodeBase64(text.data(), text.size(), reinterpret_cast<std::uint8_t*>(bytes.data()));
  // A negative size means refusal and has to be caught before the cast to an unsigned type.
  if (size < 0) return "<bad>";
  bytes.resize(static_cast<std::size_t>(size));
  return bytes;
}

// The first cases go through one, two and no padding characters. The last one reaches the end of
// the alphabet: its 24 bits split into 63, 62, 62 and 62, which are '/' and three times '+'.
TEST(Base64Codec, MatchesTheStandardVectors) {
  const struct {
    const char* data;
    const char* text;
  } kCases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xef\xbe", "/+++"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Encode(c.data), c.text) << c.data;
    EXPECT_EQ(Decode(c.text), c.data) << c.text;
  }
}

// The cases cover a length that is no multiple of four, a single data character (6 bits, less than
// a byte), data after padding, padding at the front, characters outside the alphabet, and padding
// before the last group.
TEST(Base64Codec, RefusesBadTexts) {
  for (const char* text : {"Zg=", "Z===", "Zg=a", "=Zga", "Zm 9", "Zm9\n", "Zm9\x80", "Zg==Zg=="}) {
    EXPECT_EQ(Decode(text), "<bad>") << text;
  }
}

// The full-line routines, table and vector forms, agree with the general
// codec on random lines and refuse every byte outside the alphabet at any
// place.
TEST(Base64Codec, FullLineFormsAgreeAndRefuseEveryBadByte) {
  // A full line is 45 bytes, which make 15 groups of three and so 60 characters.
  const std::string data = test::RandomBytes(45 * 200, 7);
  for (std::size_t line = 0; line < 200; ++line) {
    const std::string bytes = data.substr(line * 45, 45);
    const std::string text = Encode(bytes);
    char scalar[64] = {};
    EncodeBase64Line(reinterpret_cast<const std::uint8_t*>(bytes.data()), scalar);
    ASSERT_EQ(std::string(scalar, 60), text);
    ASSERT_EQ(FullLineCheckValue(text.data(), line + 2), LineCheckValue(SumLine(text), line + 2));
    std::uint8_t decoded[64] = {};
    ASSERT_TRUE(DecodeBase64Line(text.data(), decoded));
    ASSERT_EQ(std::string(reinterpret_cast<char*>(decoded), 45), bytes);
    // The vector forms are tested only on a processor that has SSSE3; elsewhere the table forms
    // alone are compared.
    if (HaveSsse3()) {
      char vector[64] = {};
      const std::uint32_t sum =
          EncodeLineSsse3(reinterpret_cast<const std::uint8_t*>(bytes.data()), vector);
      ASSERT_EQ(std::string(vector, 60), text);
      ASSERT_EQ(sum, SumLine(text).value);
      std::uint32_t decoded_sum = 0;
      ASSERT_TRUE(DecodeLineSsse3(text.data(), decoded, decoded_sum));
      ASSERT_EQ(std::string(reinterpret_cast<char*>(decoded), 45), bytes);
      ASSERT_EQ(decoded_sum, sum);
    }
  }
  const std::string sound = Encode(data.substr(0, 45));
  for (int byte = 0; byte < 256; ++byte) {
    const bool in_alphabet = Base64Value(static_cast<char>(byte)) >= 0;
    // Steps of 7 give nine places from 0 to 56, and between them they fall on all four positions
    // within a group.
    for (std::size_t position = 0; position < 60; position += 7) {
      std::string text = sound;
      text[position] = static_cast<char>(byte);
      std::uint8_t out[64];
      EXPECT_EQ(DecodeBase64Line(text.data(), out), in_alphabet) << byte << " at " << position;
      if (HaveSsse3()) {
        std::uint32_t sum = 0;
        EXPECT_EQ(DecodeLineSsse3(text.data(), out, sum), in_alphabet) << byte << " at " << position;
        // The sum must be right for a refused line too, so this stands outside the question
        // whether the byte is in the alphabet.
        EXPECT_EQ(sum, SumLine(text).value);
      }
    }
  }
}

TEST(LineCheck, EverySingleCharacterChangeIsCaught) {
  const std::string line = Encode(test::RandomBytes(45, 3));
  const std::uint32_t value = LineCheckValue(SumLine(line), 17);
  for (std::size_t position = 0; position < line.size(); ++position) {
    // '=' is tried as well, since it is a character that padded lines contain.
    for (const char c : std::string(kBase64Alphabet) + "=") {
      if (c == line[position]) continue;
      std::string changed = line;
      changed[position] = c;
      ASSERT_NE(LineCheckValue(SumLine(changed), 17), value) << position << " " << c;
    }
  }
}

TEST(LineCheck, SwappedCharactersAndMovedLinesAreCaught) {
  const std::string line = Encode(test::RandomBytes(45, 4));
  const std::uint32_t value = LineCheckValue(SumLine(line), 100);
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    std::string swapped = line;
    std::swap(swapped[i], swapped[i + 1]);
    // Swapping two equal neighbours changes nothing, so the check value is rightly the same.
    if (swapped != line) {
      EXPECT_NE(LineCheckValue(SumLine(swapped), 100), value) << i;
    }
  }
  // Every shift short of a full modulus must change the value; a shift by the modulus itself isn't
  // claimed to.
  for (std::uint64_t moved = 1; moved < kCheckModulus; ++moved) {
    ASSERT_NE(LineCheckValue(SumLine(line), 100 + moved), value) << moved;
  }
}

// The two characters work as digits of base 64, so 63 and 64 lie on either side of the carry.
// WriteCheck fills just these two characters and adds no terminator. ReadCheck answers -1 both for
// a value out of range and for a character outside the alphabet.
TEST(LineCheck, CheckCharactersRoundTrip) {
  for (std::uint32_t value : {0u, 1u, 63u, 64u, 4092u}) {
    char text[2];
    WriteCheck(value, text);
    EXPECT_EQ(ReadCheck(text), static_cast<long>(value));
  }
  EXPECT_EQ(ReadCheck("//"), -1);  // 4095 is beyond the modulus
  EXPECT_EQ(ReadCheck("A="), -1);
}

// Body lines of every length a file's last line can have decode back, and
// each checks only at its own place.
TEST(BodyLines, EveryLastLineLengthRoundTrips) {
  // Sizes 1 to 45 make one line, 46 to 90 two, and 91 starts a third with a single byte, so each
  // last-line length occurs both alone and after a full line.
  for (std::size_t size = 1; size <= 91; ++size) {
    const std::string data = test::RandomBytes(size, static_cast<std::uint32_t>(size));
    // BodyTextSize has to be exact, as the encoder's return value is compared with it below.
    std::string text(BodyTextSize(size), '\0');
    ASSERT_EQ(
        EncodeBodyLines(reinterpret_cast<const std::uint8_t*>(data.data()), size, 0, text.data()),
        text.size());
    const std::vector<std::string> lines = test::SplitCrLf(text);
    std::string decoded;
    for (std::size_t index = 0; index < lines.size(); ++index) {
      std::uint8_t out[kBodyDecodeRoom];
      std::size_t count = 0;
      ASSERT_TRUE(DecodeBodyLine(lines[index], size, index, out, count)) << size << " " << index;
      decoded.append(reinterpret_cast<char*>(out), count);
      // The same line claimed one place further on must be refused, even where its length would
      // suit that place.
      EXPECT_FALSE(BodyLineFitsAt(lines[index], size, index + 1));
    }
    EXPECT_EQ(decoded, data) << size;
  }
}

}  // namespace
}  // namespace dovetrax::vek

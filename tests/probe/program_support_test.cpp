// What the programs share of reading words and numbers (program_support/): each reader over a
// table of texts, with what it reads or which fault it finds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "program_support/inputs.h"
#include "program_support/numbers.h"
#include "program_support/watch_csv.h"
#include "program_support/words.h"

namespace esao::program_support {
namespace {

using Fault = NumberRead::Fault;

// Each text is read over a sentinel, so a row checks the fault, the conversion to bool,
// out_of_range and whether the output was left alone. The exponent alone does not decide the
// range: 123456e305 is about 1.2e310 and too large, while 1000e-330 is 1e-327 and too small, below
// the least double above 0.
TEST(Numbers, DecimalsAreReadWholeOrSaidWhyNot) {
  const struct {
    const char* text;
    Fault fault;
    // Compared only when the fault is kRead; the 0 in the other rows is a filler.
    double value;
  } cases[] = {
      {"2.5", NumberRead::kRead, 2.5},
      {"+4", NumberRead::kRead, 4.0},
      {"-1e-3", NumberRead::kRead, -1e-3},
      {"0", NumberRead::kRead, 0.0},
      {"1.7976931348623157e308", NumberRead::kRead, 1.7976931348623157e308},
      {"4.9e-324", NumberRead::kRead, 4.9e-324},
      {"", NumberRead::kNotANumber, 0},
      {"+", NumberRead::kNotANumber, 0},
      {"++4", NumberRead::kNotANumber, 0},
      {"+-4", NumberRead::kNotANumber, 0},
      {"2,5", NumberRead::kNotANumber, 0},
      {"inf", NumberRead::kNotANumber, 0},
      {"nan", NumberRead::kNotANumber, 0},
      {"4x", NumberRead::kNotANumber, 0},
      {" 4", NumberRead::kNotANumber, 0},
      // Beyond a double: too large or too close to 0, by where the first digit stands.
      {"1e999", NumberRead::kTooLarge, 0},
      {"-1e999", NumberRead::kTooLarge, 0},
      {"+1e+999", NumberRead::kTooLarge, 0},
      {"0.0001e+400", NumberRead::kTooLarge, 0},
      {"0.000001e5000", NumberRead::kTooLarge, 0},
      {"123456e305", NumberRead::kTooLarge, 0},
      {"1e-400", NumberRead::kTooSmall, 0},
      {"-1e-400", NumberRead::kTooSmall, 0},
      {"1000e-330", NumberRead::kTooSmall, 0},
      {"0.00001e-320", NumberRead::kTooSmall, 0},
      {"1e99999999999999999999", NumberRead::kTooLarge, 0},
      {"1e-99999999999999999999", NumberRead::kTooSmall, 0},
  };
  for (const auto& c : cases) {
    // No row reads as -777, so finding it afterwards proves that a refused text wrote nothing.
    double value = -777;
    NumberRead read = read_double(c.text, value);
    EXPECT_EQ(read.fault(), c.fault) << c.text;
    EXPECT_EQ(static_cast<bool>(read), c.fault == NumberRead::kRead) << c.text;
    // True for both ends of the range but false for kNotANumber, so a caller can tell a number
    // that does not fit from a text that is none.
    EXPECT_EQ(read.out_of_range(),
              c.fault == NumberRead::kTooLarge || c.fault == NumberRead::kTooSmall)
        << c.text;
    EXPECT_EQ(value, c.fault == NumberRead::kRead ? c.value : -777) << c.text;
  }
}

// One table serves the signed and the unsigned reader, which differ on purpose: only the unsigned
// one takes hexadecimal, and it answers kTooLarge to any minus sign followed by digits alone, even
// -0.
TEST(Numbers, WholeNumbersAreReadWholeOrSaidWhyNot) {
  const struct {
    const char* text;
    Fault int32, uint32;
    // 64 bits wide to hold both -2147483648 and 4294967295. Each reader is compared with it only
    // where that reader's own fault is kRead, so the -9 row checks the signed value alone.
    int64_t value;  // when read
  } cases[] = {
      {"0", NumberRead::kRead, NumberRead::kRead, 0},
      {"7", NumberRead::kRead, NumberRead::kRead, 7},
      {"+19", NumberRead::kRead, NumberRead::kRead, 19},
      {"2147483647", NumberRead::kRead, NumberRead::kRead, 2147483647},
      {"4294967295", NumberRead::kTooLarge, NumberRead::kRead, 4294967295},
      {"4294967296", NumberRead::kTooLarge, NumberRead::kTooLarge, 0},
      {"-2147483648", NumberRead::kRead, NumberRead::kTooLarge, -2147483648LL},
      {"-2147483649", NumberRead::kTooLarge, NumberRead::kTooLarge, 0},
      // Below an unsigned type's least: a whole number out of its range, not a non-number.
      {"-9", NumberRead::kRead, NumberRead::kTooLarge, -9},
      {"-10", NumberRead::kRead, NumberRead::kTooLarge, -10},
      {"-0", NumberRead::kRead, NumberRead::kTooLarge, 0},
      {"-", NumberRead::kNotANumber, NumberRead::kNotANumber, 0},
      {"-x", NumberRead::kNotANumber, NumberRead::kNotANumber, 0},
      {"-1/", NumberRead::kNotANumber, NumberRead::kNotANumber, 0},
      {"-1:", NumberRead::kNotANumber, NumberRead::kNotANumber, 0},
      {"0x10", NumberRead::kNotANumber, NumberRead::kRead, 16},
      {"0XfF", NumberRead::kNotANumber, NumberRead::kRead, 255},
      {"+0x10", NumberRead::kNotANumber, NumberRead::kRead, 16},
      {"0x-1", NumberRead::kNotANumber, NumberRead::kNotANumber, 0},
      {"0x+1", NumberRead::kNotANumber, NumberRead::kNotANumber, 0},
      {"0x", NumberRead::kNotANumber, NumberRead::kNotANumber, 0},
      {"0x100000000", NumberRead::kNotANumber, NumberRead::kTooLarge, 0},
      {"++1", NumberRead::kNotANumber, NumberRead::kNotANumber, 0},
      {"+-1", NumberRead::kNotANumber, NumberRead::kNotANumber, 0},
      {"1.5", NumberRead::kNotANumber, NumberRead::kNotANumber, 0},
      {"", NumberRead::kNotANumber, NumberRead::kNotANumber, 0},
      {"12a", NumberRead::kNotANumber, NumberRead::kNotANumber, 0},
  };
  for (const auto& c : cases) {
    int32_t signed_value = -777;
    // Positive, because -777 has no uint32_t value and would not compare equal to the expected
    // one.
    uint32_t unsigned_value = 777;
    EXPECT_EQ(read_int32(c.text, signed_value).fault(), c.int32) << c.text;
    EXPECT_EQ(read_uint32(c.text, unsigned_value).fault(), c.uint32) << c.text;
    EXPECT_EQ(signed_value, c.int32 == NumberRead::kRead ? c.value : -777) << c.text;
    // Both sides widen to int64_t here, so a wrapped value such as 4294967287 for -9 could not
    // pass as equal.
    EXPECT_EQ(unsigned_value, c.uint32 == NumberRead::kRead ? c.value : 777) << c.text;
  }
  // Kept out of the table because its int64_t column cannot hold 2^64 - 1.
  uint64_t big = 0;
  EXPECT_TRUE(read_uint64("18446744073709551615", big));
  EXPECT_EQ(big, UINT64_MAX);
  EXPECT_EQ(read_uint64("18446744073709551616", big).fault(), NumberRead::kTooLarge);
  // A reader that wrapped would give UINT64_MAX for -1 and report no fault.
  EXPECT_EQ(read_uint64("-1", big).fault(), NumberRead::kTooLarge);
}

// Each text starts with "is", ready to follow the word that was refused. For whole numbers both
// range faults give the same sentence, with the limits taken from the range passed in.
TEST(Numbers, ProblemsAreSaidInWords) {
  EXPECT_EQ(decimal_problem(NumberRead::kNotANumber), "is not a number");
  EXPECT_EQ(decimal_problem(NumberRead::kTooLarge),
            "is a number too large to hold (beyond about 1.8e308)");
  EXPECT_EQ(decimal_problem(NumberRead::kTooSmall),
            "is a number too close to 0 to hold (the least above 0 is about 4.9e-324; write 0 "
            "for 0)");
  EXPECT_EQ(whole_problem(NumberRead::kTooLarge, kUint32Range),
            "is a whole number outside 0..4294967295");
  EXPECT_EQ(whole_problem(NumberRead::kTooSmall, kInt32Range),
            "is a whole number outside -2147483648..2147483647");
  EXPECT_EQ(whole_problem(NumberRead::kNotANumber, kInt32Range),
            "is not a whole number -2147483648..2147483647");
}

TEST(Words, CaseIsIgnoredInAsciiOnly) {
  EXPECT_EQ(lower_case("AZaz09@[`{"), "azaz09@[`{");
  EXPECT_EQ(lower_case("\xC9t\xC9"), "\xC9t\xC9");  // bytes above ASCII unchanged
  EXPECT_TRUE(same_word("Then", "tHEN"));
  EXPECT_TRUE(same_word("", ""));
  EXPECT_FALSE(same_word("then", "then "));
  EXPECT_FALSE(same_word("then", "them"));
  // These pairs differ by 0x20, just as 'A' and 'a' do, so folding case by that bit without first
  // checking for a letter would make them equal.
  EXPECT_FALSE(same_word("@", "`"));  // one below 'A' and one below 'a'
  EXPECT_FALSE(same_word("[", "{"));  // one above 'Z' and one above 'z'
}

TEST(Words, QuotedWordsShowControlsAndCutLongOnes) {
  EXPECT_EQ(program_support::quoted(""), "''");
  EXPECT_EQ(program_support::quoted("a b"), "'a b'");
  // Newline, tab and return have letter escapes; the other controls, 0x7F included, become \x and
  // two upper-case digits. The space stays as it is.
  EXPECT_EQ(program_support::quoted("\n\t\r\x01\x1F\x7F "), "'\\n\\t\\r\\x01\\x1F\\x7F '");
  EXPECT_EQ(program_support::quoted("\xC3\xA9"), "'\xC3\xA9'");
  const std::string whole(kQuotedWhole, 'w');
  // Qualified because a std::string argument also brings std::quoted into the lookup wherever
  // <iomanip> is included.
  EXPECT_EQ(program_support::quoted(whole), "'" + whole + "'");
  // One character past the longest text shown whole, which is 64, so only the head is shown, with
  // the full length after it.
  const std::string longer = whole + "x";
  EXPECT_EQ(program_support::quoted(longer),
            "'" + std::string(kQuotedHead, 'w') + "...' (65 characters)");
  // An escape is not split at the cut: 13 escapes of 4 are 52 shown, a 14th would pass 40.
  const std::string controls(20, '\x02');
  // The limit applies to the width as shown: 20 control bytes would take 80 characters, so they
  // are cut although 20 is below 64. The ten escapes expected here fill 40, and the count given is
  // of the bytes in the source, 20.
  std::string shown;
  for (int i = 0; i < 10; ++i) shown += "\\x02";
  EXPECT_EQ(program_support::quoted(controls), "'" + shown + "...' (20 characters)");
}

// Returns the reader's message, empty on success. The header is taken off first because
// read_watch_csv wants it apart from the rows that remain in lines.
std::string read_column(std::string_view text, std::string_view column, Track& track) {
  // Starts from an empty track, so rows and flags of an earlier call cannot pass for results of
  // this one.
  track = Track{};
  CsvLines lines(text);
  std::string_view header;
  if (!lines.next(header)) return "no header";
  return read_watch_csv(lines, header, column, 0, track);
}

TEST(WatchCsv, RowsOfOneTimeAreReadAndAnEarlierTimeIsRefused) {
  Track track;
  // Four columns, the input found by its label (B1 for B1_V), the last of them.
  EXPECT_EQ(read_column("time_s,A0_V,A1_V,B1_V\n0,1,2,3\n0,1,2,3\n0.5,-5,0,5\n", "B1", track), "");
  EXPECT_EQ(track.seconds, (std::vector<double>{0, 0, 0.5}));
  // Volts become points over -5..+5 V in 4095 steps: 3 V is (3 + 5) / 10 * 4095 = 3276, and 5 V is
  // 4095.
  EXPECT_EQ(track.values, (std::vector<uint32_t>{3276, 3276, 4095}));
  EXPECT_EQ(read_column("time_s,A0_V\n1,0\n0.5,0\n", "", track),
            "line 3: time 0.5 s comes before the previous row's 1 s");
  // A column named by the user: its unit is its ending, however short the name.
  EXPECT_EQ(read_column("time_s,x_V\n0,5\n", "x_V", track), "");
  EXPECT_EQ(track.values, (std::vector<uint32_t>{4095}));
  EXPECT_EQ(read_column("time_s\ta_points\n0\t12\n", "a_points", track), "");
  EXPECT_EQ(track.values, (std::vector<uint32_t>{12}));
  // The unit needs at least one character before it: x_V above is volts, but a bare _V has no
  // unit.
  EXPECT_EQ(read_column("time_s,_V\n0,5\n", "_V", track),
            "column '_V' holds neither points (_points) nor volts (_V)");
  // With semicolons between the columns the comma is a decimal comma, so 0,25 is one field.
  EXPECT_EQ(read_column("time_s;A0_points\n0,25;7\n0,25;8\n", "A0_points", track), "");
  EXPECT_EQ(track.seconds, (std::vector<double>{0.25, 0.25}));
  EXPECT_EQ(track.values, (std::vector<uint32_t>{7, 8}));
}

TEST(WatchCsv, AReadingWithNoAnswerIsTheWordUnpluggedAndReadsBackSo) {
  // Written in a volts and in a points column alike, with every separator; read back as a
  // row the interface did not answer, between rows that it did.
  const double nan = __builtin_nan("");
  for (char separator : {',', ';', '\t'}) {
    for (bool points : {false, true}) {
      SCOPED_TRACE(testing::Message() << "'" << separator << "' points " << points);
      const std::string s(1, separator);
      CsvLayout layout{separator, points, false, {0, 7}};
      std::string text = csv_header(layout);
      // NaN is how a reading without an answer is handed to csv_row. 5 V and 4095 points are the
      // same reading, so both layouts must read back as 4095.
      text += csv_row(layout, 0, "", {points ? 4095 : 5.0, nan});
      std::string row = csv_row(layout, 0.5, "", {nan, nan});
      // The semicolon layout also writes its times with a decimal comma.
      EXPECT_EQ(row, (separator == ';' ? "0,500" : "0.500") + s + "unplugged" + s + "unplugged\n");
      text += row;
      text += csv_row(layout, 1, "", {points ? 2048 : 0.5, nan});
      Track track;
      ASSERT_EQ(read_column(text, "A0", track), "");
      // An unanswered row keeps its place with 65535, so values, seconds and flags stay aligned.
      // The last row is 2048 points as written, or 0.5 V: 5.5 / 10 * 4095 = 2252.25, read as 2252.
      EXPECT_EQ(track.values, (std::vector<uint32_t>{4095, 65535, points ? 2048u : 2252u}));
      EXPECT_EQ(track.unplugged, (std::vector<bool>{false, true, false}));
      ASSERT_EQ(read_column(text, "D1", track), "");
      EXPECT_EQ(track.unplugged, (std::vector<bool>{true, true, true}));
    }
  }
  // Any case; a track without such a row has no flags; the word is no number elsewhere.
  Track track;
  ASSERT_EQ(read_column("time_s,A0_V\n0,1\n1,UNPLUGGED\n2,Unplugged\n", "", track), "");
  EXPECT_EQ(track.unplugged, (std::vector<bool>{false, true, true}));
  EXPECT_FALSE(track.unplugged_at(0));
  EXPECT_TRUE(track.unplugged_at(2));
  // Index 3 is past the last row and answers false.
  EXPECT_FALSE(track.unplugged_at(3));
  ASSERT_EQ(read_column("time_s,A0_points\n0,1\n", "", track), "");
  // Flags are kept only when some row is unplugged, so readers should go through unplugged_at,
  // which copes with an empty list.
  EXPECT_TRUE(track.unplugged.empty());
  EXPECT_FALSE(track.unplugged_at(0));
  EXPECT_EQ(read_column("time_s,A0_V\nunplugged,1\n", "", track),
            "line 2: time 'unplugged' is not a number of seconds, 0 or above");
  EXPECT_EQ(read_column("time_s,A0_V\n0,unplug\n", "", track), "line 2: 'unplug' is not volts");
  // An unplugged row's time still counts for the order of the rows.
  EXPECT_EQ(read_column("time_s,A0_V\n1,unplugged\n0,1\n", "", track),
            "line 3: time 0 s comes before the previous row's 1 s");
}

// Refused words include 8, one past the last input, hexadecimal, and a label with an extra digit.
// Accepted are the label in either case and the plain decimal number.
TEST(Inputs, AWordThatNamesNoInputIsMinusOne) {
  for (const char* word : {"8", "-1", "A2", "E0", "", "0.5", "A", "0x1", "a00"}) {
    EXPECT_EQ(input_of(word), -1) << word;
  }
  // Each label must give back its own index, which also proves that no two labels are the same.
  for (int i = 0; i < kInputCount; ++i) {
    EXPECT_EQ(input_of(kInputLabels[i]), i);
    EXPECT_EQ(input_of(lower_case(kInputLabels[i])), i);
    EXPECT_EQ(input_of(std::to_string(i)), i);
  }
}

}  // namespace
}  // namespace esao::program_support

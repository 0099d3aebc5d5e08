// Tracks to replay: read from a record or from the probe's watch CSV, and played back.
#include "simulator/replay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/esaousb_sim.h"
#include "simulator/record_format.h"
#include "tests/simulator/scenario_fixture.h"

namespace esao::sim {
namespace {

using testing::bits_of;

// Follows a reading from text to playback: record_line writes a row, read_track turns a record or
// a CSV into a Track, and track_value or track_reading looks that Track up at a time in seconds.
// The parsing tests pass whole files as strings and compare either the values read or the start of
// the refusal. The lookup tests build their Track by hand, so a failure there points at the lookup
// and not at the parser. Tests share no state; within one, a Track passed to read_track again is
// expected to hold just the new outcome.
TEST(RecordFormat, OneLinePerCallWithItsTimeArgumentsAndResult) {
  EXPECT_EQ(record_line(0, SIM_OP_START_DLL, 0, 0, false, 0), "0,StartDll,0,,\n");
  EXPECT_EQ(record_line(0.001, SIM_OP_INIT_INTERFACE, 0, 0, false, 0),
            "0.001,DRVInitInterface,,,\n");
  // The driver's result is written in decimal, so 0x12340008 becomes 4660 * 65536 + 8 = 305397768.
  // The flag before it says whether there is a result at all; without it the cell stays empty,
  // which keeps "no result" apart from a result of 0.
  EXPECT_EQ(record_line(1.5, SIM_OP_CODE_CANAL, 3, 0, true, 0x12340008u),
            "1.5,DRVCodeCanal,3,,305397768\n");
  // In doubles 0.1 + 0.2 is not 0.3, and a time rounded to fewer digits would read back as a
  // different number. The channel is signed here: -1 must not turn into 4294967295.
  EXPECT_EQ(record_line(0.1 + 0.2, SIM_OP_CONTENU_CANAL, -1, 0, true, 0),
            "0.30000000000000004,DRVContenuCanal,-1,,0\n");
  // A voltage travels as the 64 bits of its double, so record_line has to turn the bits back into
  // a number before printing them.
  EXPECT_EQ(record_line(2, SIM_OP_MET_VALEUR, 1, bits_of(-0.1), false, 0),
            "2,DRVMetValeur,1,-0.1,\n");
  EXPECT_EQ(record_line(2, SIM_OP_MET_VALEUR, 0x10000, bits_of(__builtin_nan("")), false, 0),
            "2,DRVMetValeur,65536,nan,\n");
  EXPECT_EQ(kRecordHeader, "time_s,call,argument,volts,result");
}

TEST(Replay, ARecordPlaysTheReadingsOfOneInputExactly) {
  std::string record = std::string(kRecordHeader) + "\n";
  const uint32_t a0[] = {2048, 0xABCD0FFFu, 0, 4095};
  double t = 0.25;
  record += record_line(0, SIM_OP_START_DLL, 0, 0, false, 0);
  for (uint32_t value : a0) {
    record += record_line(t, SIM_OP_CONTENU_CANAL, 0, 0, true, value);
    // A1's rows carry A0's value plus one, so a reading taken from the wrong channel shows up as a
    // wrong value.
    record += record_line(t + 0.01, SIM_OP_CONTENU_CANAL, 1, 0, true, value + 1);
    // A sensor code call on the same channel also has a result, but it is no reading. Were it
    // counted, A0 would have eight rows instead of four.
    record += record_line(t + 0.02, SIM_OP_CODE_CANAL, 0, 0, true, 31);
    t += 0.1;
  }
  Track track;
  ASSERT_EQ(read_track(record, "", 0, track), "");
  ASSERT_EQ(track.values.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(track.values[i], a0[i]);
    // Asking at exactly a row's time must give that row and not the one before it, even though the
    // time went through text and back.
    EXPECT_EQ(track_value(track, track.seconds[i], false, false), a0[i]);
  }
  ASSERT_EQ(read_track(record, "A1", 0, track), "");
  EXPECT_EQ(track.values[1], a0[1] + 1);
  // A column given by name or number wins over the input argument: "1" picks A1 although input 7
  // is asked for. With an empty column the input decides, and 7 is D1, which this record lacks.
  EXPECT_EQ(read_track(record, "1", 7, track), "");
  EXPECT_EQ(read_track(record, "", 7, track), "the record has no reading of input D1");
  // rfind with position 0 tests for a prefix, so the rest of the message may change freely. A
  // column name such as A0_points belongs to a watch CSV and selects nothing in a record.
  EXPECT_EQ(
      read_track(record, "A0_points", 0, track).rfind("column 'A0_points' is not an input", 0), 0u);
}

// Points are taken as they stand, while volts become points by (volts + 5) * 409.5: -5 V gives 0,
// 5 V gives 4095, and -4.873015873015873 V gives 0.126984... * 409.5 = 52. The scale goes on past
// 5 V, so 155.03663003663004 V gives 65535.
TEST(Replay, AWatchCsvInPointsOrVoltsWithAnySeparator) {
  const struct {
    const char* name;
    const char* text;
    // Empty means the column of the input below, as with input 3, which finds B1. Otherwise it is
    // a header name or a label, matched without regard to case.
    const char* column;
    int input;
    uint32_t first, second;
  } cases[] = {
      {"points", "time_s,A0_points,B1_points\n0.000,52,7\n0.500,4095,8\n", "", 0, 52, 4095},
      {"by column name", "time_s,A0_points,B1_points\n0,52,7\n0.5,4095,8\n", "b1_POINTS", 0, 7, 8},
      {"by label", "time_s,A0_points,B1_points\n0,52,7\n0.5,4095,8\n", "B1", 0, 7, 8},
      {"default label", "time_s,A0_points,B1_points\n0,52,7\n0.5,4095,8\n", "", 3, 7, 8},
      {"volts", "time_s,A0_V\n0,-4.873015873015873\n1,0.010989010989010988\n", "", 0, 52, 2052},
      {"volts beyond 5 V", "time_s,A0_V\n0,5\n1,155.03663003663004\n", "", 0, 4095, 65535},
      {"semicolons and decimal commas", "time_s;A0_V\r\n0,000;-4,873015873015873\r\n0,5;5\r\n", "",
       0, 52, 4095},
      {"tabs", "time_s\tA0_points\n0\t1\n1\t2\n", "", 0, 1, 2},
      {"a timestamp column",
       "time_s,timestamp,A0_points\n0,2026-01-01T10:00:00.000+01:00,3\n"
       "1,2026-01-01T10:00:01.000+01:00,4\n",
       "", 0, 3, 4},
      {"a byte-order mark", "\xEF\xBB\xBFtime_s,A0_points\n0,9\n1,10\n", "", 0, 9, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Track track;
    ASSERT_EQ(read_track(c.text, c.column, c.input, track), "");
    ASSERT_EQ(track.values.size(), 2u);
    EXPECT_EQ(track.values[0], c.first);
    EXPECT_EQ(track.values[1], c.second);
  }
}

// Line numbers in these messages count blank lines too, so a row after a blank one is still found
// where an editor shows it. A number that overflows or underflows a double gets its own message
// instead of passing as infinity or 0. With commas as separators, "0,1,5" is three cells and not a
// decimal comma.
TEST(Replay, FilesThatCannotBePlayedSayWhy) {
  const struct {
    const char* text;
    const char* column;
    const char* message;
  } cases[] = {
      {"", "", "the file is empty"},
      {"\n\n", "", "the file is empty"},
      {"a,b\n1,2\n", "", "line 1: the first column is not time_s"},
      {"time_s,A0_points\n", "", "the file has a header but no readings"},
      {"time_s,A0_points\n0,1\n", "A1", "no column 'A1' (the header has time_s, A0_points)"},
      {"time_s,A0_T\n0,1\n", "A0_T", "column 'A0_T' holds neither points (_points) nor volts"},
      {"time_s,A0_points\n0,1\n1\n", "", "line 3: 1 cells where the header has 2"},
      {"time_s,A0_points\n0,1\n-1,2\n", "",
       "line 3: time '-1' is not a number of seconds, 0 or above"},
      {"time_s,A0_points\n1,1\n0.5,2\n", "",
       "line 3: time 0.5 s comes before the previous row's 1 s"},
      {"time_s,A0_points\n0,1\n2,2\n\n1,3\n", "",
       "line 5: time 1 s comes before the previous row's 2 s"},
      {"time_s,call,argument,volts,result\n0,DRVContenuCanal,0,,1\n2,DRVContenuCanal,0,,2\n"
       "1,DRVContenuCanal,0,,3\n",
       "", "line 4: time 1 s comes before the previous row's 2 s"},
      {"time_s,A0_points\n0,x\n", "", "line 2: 'x' is not a number of points"},
      {"time_s,A0_V\n0,1,5\n", "", "line 2: 3 cells where the header has 2"},
      {"time_s,A0_V\n0,nan\n", "", "line 2: 'nan' is not volts"},
      {"time_s,A0_points\n0,4294967296\n", "",
       "line 2: '4294967296' is a whole number outside 0..4294967295 points"},
      {"time_s,A0_points\n0,-1\n", "", "line 2: '-1' is a whole number outside 0..4294967295"},
      {"time_s;A0_V\n0;1e999\n", "", "line 2: '1e999' is a number too large to hold"},
      {"time_s,A0_V\n0,1e-400\n", "", "line 2: '1e-400' is a number too close to 0 to hold"},
      {"time_s,call,argument,volts,result\n0,DRVContenuCanal,0,,x\n", "",
       "line 2: cannot read the time, channel or result of this reading"},
      {"time_s,call,argument,volts,result\n0,DRVContenuCanal,0\n", "",
       "line 2: a record line has 5 cells, this one 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Track track;
    std::string why = read_track(c.text, c.column, 0, track);
    // An accepted file returns an empty string, which begins with none of these messages, so this
    // also fails when a bad file is let through.
    EXPECT_EQ(why.rfind(c.message, 0), 0u) << why;
  }
}

// A cut row can still look valid: "20" may be the start of "2048". The missing line end is the one
// sign of it, so such a row is dropped whatever it holds. A carriage return alone does not end a
// line.
TEST(Replay, ALastLineWithoutItsLineEndIsNoRowAndIsSaid) {
  const struct {
    const char* name;
    const char* text;
    std::vector<uint32_t> values;
    const char* warning;  // its start; "" when none
  } cases[] = {
      {"a record cut mid-line",
       "time_s,call,argument,volts,result\n0,DRVContenuCanal,0,,2048\n1,DRVContenuCanal,0,,20",
       {2048},
       "its last line, line 3, has no line end (a file cut while it was written?): that line is "
       "ignored"},
      {"a watch CSV cut mid-line",
       "time_s,A0_points\n0,1\n1,2\n2,3",
       {1, 2},
       "its last line, line 4, has no line end"},
      {"cut after a carriage return",
       "time_s,A0_points\r\n0,1\r\n1,2\r",
       {1},
       "its last line, line 3, has no"},
      {"cut after a blank line",
       "time_s,A0_points\n0,1\n\n1",
       {1},
       "its last line, line 4, has no line end"},
      {"a volts column cut", "time_s;A0_V\n0;-5\n1;5", {0}, "its last line, line 3"},
      {"whole", "time_s,A0_points\n0,1\n1,2\n", {1, 2}, ""},
      {"whole, a carriage return after the last line end", "time_s,A0_points\n0,1\n\r", {1}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Track track;
    TrackRead read = read_track(c.text, "", 0, track, kReplayRowLimit);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(track.values, c.values);
    EXPECT_EQ(read.warning.rfind(c.warning, 0), 0u) << read.warning;
    // An empty expected warning is a prefix of anything, so the check before this one would pass
    // for whole files even if they warned. This one ties the two together.
    EXPECT_EQ(read.warning.empty(), *c.warning == 0) << read.warning;
    EXPECT_EQ(read_track(c.text, "", 0, track), "");  // the short form leaves it out alike
    EXPECT_EQ(track.values, c.values);
  }
  // With no whole line left that gives a reading, the file cannot be played.
  const struct {
    const char* text;
    const char* error;
  } unplayable[] = {
      {"time_s,A0_points", "the file has no whole line: its only line has no line end"},
      {"time_s,A0_points\n0,1",
       "the file has a header but no readings (its last line, line 2, has no line end and is "
       "ignored)"},
      {"time_s,call,argument,volts,result\n0,DRVContenuCanal,0,,2048",
       "the record has no reading of input A0 (its last line, line 2, has no line end and is "
       "ignored)"},
      {"time_s,A0_points\n0,x\n1", "line 2: 'x' is not a number of points"},  // alone
  };
  for (const auto& c : unplayable) {
    SCOPED_TRACE(c.text);
    Track track;
    TrackRead read = read_track(c.text, "", 0, track, kReplayRowLimit);
    // Here the dropped line is told inside the error, and the warning stays empty. An error in an
    // earlier, whole line is reported without mentioning the cut.
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.warning, "");
    EXPECT_TRUE(track.values.empty());
  }
}

TEST(Replay, ATrackHoldsAsManyRowsAsItIsAllowed) {
  // Three rows: neither the header nor the blank line counts toward the limit.
  const std::string watch = "time_s,A0_points\n0,1\n\n1,2\n2,3\n";
  std::string record = std::string(kRecordHeader) + "\n";
  for (int i = 0; i < 3; ++i) {
    record += record_line(i, SIM_OP_CONTENU_CANAL, 0, 0, true, 7);
    record += record_line(i, SIM_OP_CONTENU_CANAL, 1, 0, true, 8);  // not A0's: not counted
  }
  for (const std::string& text : {watch, record}) {
    SCOPED_TRACE(text);
    Track track;
    TrackRead at_limit = read_track(text, "A0", 0, track, 3);
    EXPECT_EQ(at_limit.error, "");
    EXPECT_FALSE(at_limit.too_many_rows);
    EXPECT_EQ(track.values.size(), 3u);
    // The same track goes in again, still holding three rows, so finding it empty afterwards shows
    // that a refusal clears what was there before.
    TrackRead over = read_track(text, "A0", 0, track, 2);
    EXPECT_TRUE(over.too_many_rows);
    EXPECT_NE(over.error.find("more than 2 rows"), std::string::npos) << over.error;
    EXPECT_TRUE(track.values.empty());  // nothing of a track refused
  }
  EXPECT_EQ(kReplayRowLimit, size_t{16777216});
}

// Looped, a time is taken from the first row on, modulo the length: 5.5 s is 4.5 s in, 4.5 mod 3 =
// 1.5, so it reads the track at 2.5 s, which gives 200 by steps. At 3.5 s linear lies halfway from
// the last row back to the first, (400 + 100) / 2 = 250. Before the first row nothing wraps: 0.5 s
// reads 100, not 400.
TEST(Replay, StepLinearHoldAndLoop) {
  Track track{{1.0, 2.0, 3.0}, {100, 200, 400}};
  const struct {
    double seconds;
    bool loop, linear;
    uint32_t value;
  } cases[] = {
      {0.0, false, false, 100},
      {1.0, false, false, 100},
      {1.99, false, false, 100},
      {2.0, false, false, 200},
      {2.5, false, true, 300},
      {2.25, false, true, 250},
      {3.0, false, true, 400},
      {99.0, false, false, 400},
      {99.0, false, true, 400},
      // Looping, the track lasts 3 s: from its first row (1 s) to its last plus the mean
      // spacing of 1 s, then starts again.
      {4.0, true, false, 100},
      {5.5, true, false, 200},
      {3.5, true, false, 400},
      {3.5, true, true, 250},
      {7.0, true, false, 100},
      {0.5, true, false, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(track_value(track, c.seconds, c.loop, c.linear), c.value)
        << c.seconds << (c.loop ? " loop" : " hold") << (c.linear ? " linear" : " step");
  }
  // A falling track between its rows, and looping back from its last row to a higher
  // first one: the share of a fall, not of a wrapped unsigned difference.
  Track falling{{0.0, 1.0}, {400, 100}};
  // 400 - 0.3 * 300 = 310. The looped case lasts 2 s, so 1.5 s is halfway back from 100 to 400,
  // which is 250.
  EXPECT_EQ(track_value(falling, 0.3, false, true), 310u);
  EXPECT_EQ(track_value(falling, 0.9, false, true), 130u);
  EXPECT_EQ(track_value(falling, 1.5, true, true), 250u);
  // A fall of 4000000000 does not fit a signed 32-bit integer either, so the difference needs a
  // wider type: 4000000000 * 0.75 = 3000000000.
  EXPECT_EQ(track_value(Track{{0.0, 1.0}, {4000000000u, 0}}, 0.25, false, true), 3000000000u);
  // Times that stand nowhere on the track read its first reading, or its last for +inf held.
  const double nan = __builtin_nan(""), inf = __builtin_inf();
  for (bool loop : {false, true}) {
    for (bool linear : {false, true}) {
      EXPECT_EQ(track_value(track, nan, loop, linear), 100u) << loop << linear;
      EXPECT_EQ(track_value(track, -inf, loop, linear), 100u) << loop << linear;
      // An infinite time has no place within a loop, so looping gives the first reading where
      // holding gives the last.
      EXPECT_EQ(track_value(track, inf, loop, linear), loop ? 100u : 400u) << loop << linear;
    }
  }
  // One row has no spacing to average, and two rows at the same time have a spacing of 0. Neither
  // gives a loop a length to divide by, yet both must answer. Of rows at equal times the later one
  // counts, and an empty track reads 0.
  EXPECT_EQ(track_value(Track{{5.0}, {7}}, 0.0, true, true), 7u);
  EXPECT_EQ(track_value(Track{{1.0, 1.0}, {7, 8}}, 2.0, true, true), 8u);
  EXPECT_EQ(track_value(Track{}, 2.0, false, false), 0u);
}

TEST(Replay, ARowWithNoAnswerHoldsUntilTheNextRowAndNoLineLeadsToIt) {
  // 1 s: 100; 2 s: no answer; 3 s: 400; 4 s: 200. Looped, it lasts 4 s (1 s to 5 s).
  Track track{{1.0, 2.0, 3.0, 4.0}, {100, 65535, 400, 200}, {false, true, false, false}};
  // Looped at 6.5 s the track is 5.5 s in, and 5.5 mod 4 = 1.5 puts it at 2.5 s, inside the gap.
  // At 4.5 s linear it is halfway from 200 back to 100, which is 150.
  const struct {
    double seconds;
    bool loop, linear;
    uint32_t value;
    bool unplugged;
  } cases[] = {
      {0.0, false, false, 100, false},  {1.5, false, false, 100, false},
      {1.5, false, true, 100, false},  // no line toward the row without an answer
      {2.0, false, false, 65535, true}, {2.5, false, true, 65535, true},
      {2.99, false, true, 65535, true}, {3.0, false, true, 400, false},
      {3.5, false, true, 300, false},   {99.0, false, false, 200, false},
      {6.5, true, true, 65535, true},   {4.5, true, true, 150, false},
      {7.5, true, false, 400, false},
  };
  for (const auto& c : cases) {
    TrackReading reading = track_reading(track, c.seconds, c.loop, c.linear);
    EXPECT_EQ(reading.value, c.value)
        << c.seconds << (c.loop ? " loop" : " hold") << (c.linear ? " linear" : " step");
    EXPECT_EQ(reading.unplugged, c.unplugged)
        << c.seconds << (c.loop ? " loop" : " hold") << (c.linear ? " linear" : " step");
  }
  // A track that begins and ends without an answer: so before its first row, after its
  // last, and looped back from its last row toward its first.
  Track ends{{0.0, 1.0, 2.0}, {65535, 50, 65535}, {true, false, true}};
  for (bool linear : {false, true}) {
    EXPECT_TRUE(track_reading(ends, -1.0, false, linear).unplugged);
    EXPECT_FALSE(track_reading(ends, 1.5, false, linear).unplugged);
    // The next row has no answer, so linear playback holds 50 instead of sliding toward 65535.
    EXPECT_EQ(track_reading(ends, 1.5, false, linear).value, 50u);
    EXPECT_TRUE(track_reading(ends, 9.0, false, linear).unplugged);
    EXPECT_TRUE(track_reading(ends, 2.5, true, linear).unplugged);
    EXPECT_FALSE(track_reading(ends, 4.0, true, linear).unplugged);  // its time 1 again
  }
  EXPECT_TRUE(track_reading(Track{{5.0}, {65535}, {true}}, 0.0, true, true).unplugged);
  // An empty list of flags means that the rows have their answers, so a track built without the
  // third member still plays.
  EXPECT_FALSE(track_reading(Track{{5.0}, {7}, {}}, 0.0, true, true).unplugged);
}

TEST(Replay, AWatchCsvRowWithNoAnswerPlaysAsAnUnpluggedInput) {
  // The two columns lose their answer on different rows, so a flag taken from the wrong column or
  // kept for the whole row would show. A row without an answer stores 65535 as its value.
  const char* text = "time_s;A0_V;B1_points\n0,000;unplugged;7\n1,000;1,5;unplugged\n";
  Track a0, b1;
  ASSERT_EQ(read_track(text, "A0", 0, a0), "");
  ASSERT_EQ(read_track(text, "B1", 0, b1), "");
  EXPECT_EQ(a0.unplugged, (std::vector<bool>{true, false}));
  EXPECT_EQ(b1.unplugged, (std::vector<bool>{false, true}));
  EXPECT_EQ(b1.values, (std::vector<uint32_t>{7, 65535}));
}

}  // namespace
}  // namespace esao::sim

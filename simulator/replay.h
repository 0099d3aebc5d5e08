// Tracks to replay: one column of readings over time, taken from a record of the simulator
// (ESAOUSB_SIM_RECORD) or from the probe's `watch --csv` output, and played back as an
// input's signal. Plain C++, no Windows header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "program_support/watch_csv.h"

namespace esao::sim {

// Replay files may be far larger than scenarios: a long record has a line per driver call.
inline constexpr size_t kReplayFileLimit = 64u << 20;
// The rows the tracks of one scenario hold together, 12 bytes each: 192 MiB at most. As
// many as one file within kReplayFileLimit can hold (a row takes 4 bytes at least, "0,1"
// and its line end), so that any one file plays, while the replays of a scenario together
// stay within what a 32-bit host can spare, twice over while a reread replaces them.
inline constexpr size_t kReplayRowLimit = size_t{1} << 24;

// The watch CSV is read by program_support/watch_csv.h, beside its writer.
using Track = program_support::Track;

// What reading a track found besides its rows.
struct TrackRead {
  std::string error;           // why the file cannot be played, naming its line; "" if it can
  std::string warning;         // about a line ignored (a last line without its line end)
  bool too_many_rows = false;  // the error: more rows than the limit given
};

// Reads the column of `text` that `column` names, into `track`, `row_limit` rows at most.
// A last line without its line end is no row: a file cut while it was written (a host that
// crashed mid-write) ends with part of a line, which would read as a plausible but wrong
// reading ("20" where it was 2048); it is ignored, and the warning says so.
//   A record (header "time_s,call,argument,volts,result"): COLUMN is the input whose
//   DRVContenuCanal results to play, 0..7 or A0..D1; by default `default_input`.
//   A watch CSV (header "time_s,..." with "A0_points" or "A0_V" columns, separated by commas,
//   semicolons with decimal commas, or tabs): COLUMN is a column's name or an input label
//   (its _points or _V column); by default the label of `default_input`. Volts become
//   points as the converter makes them, without saturating at 4095.
TrackRead read_track(std::string_view text, std::string_view column, int default_input,
                     Track& track, size_t row_limit);
// The same within kReplayRowLimit rows: the error, or "".
std::string read_track(std::string_view text, std::string_view column, int default_input,
                       Track& track);

// What a track gives at a moment: a value, or the interface not answering.
struct TrackReading {
  uint32_t value = 0;
  bool unplugged = false;  // a row the interface did not answer is in force
};

// The reading at `seconds` of track time (0 is when the signal began): before the first row,
// the first row's; between rows, the earlier one's (step) or the straight line between them
// rounded to the nearest whole value (linear; a row the interface did not answer holds until
// the next row, and no line leads to it); after the last row, the last row's (hold), or the
// track again from its start (loop; the track lasts from its first row to its last plus the
// mean spacing of its rows).
TrackReading track_reading(const Track& track, double seconds, bool loop, bool linear);
// Its value alone.
inline uint32_t track_value(const Track& track, double seconds, bool loop, bool linear) {
  return track_reading(track, seconds, loop, linear).value;
}

}  // namespace esao::sim

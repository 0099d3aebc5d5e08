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

// The watch CSV is read by program_support/watch_csv.h, beside its writer.
using Track = program_support::Track;

// Reads the column of `text` that `column` names, into `track`; returns an empty text or why
// not, naming the line of the file at fault.
//   A record (header "time_s,call,argument,volts,result"): COLUMN is the input whose
//   DRVContenuCanal results to play, 0..7 or A0..D1; by default `default_input`.
//   A watch CSV (header "time_s,..." with "A0_points" or "A0_V" columns, separated by commas,
//   semicolons with decimal commas, or tabs): COLUMN is a column's name or an input label
//   (its _points or _V column); by default the label of `default_input`. Volts become
//   points as the converter makes them, without saturating at 4095.
std::string read_track(std::string_view text, std::string_view column, int default_input,
                       Track& track);

// The value at `seconds` of track time (0 is when the signal began): before the first row,
// the first value; between rows, the earlier one (step) or the straight line between them
// rounded to the nearest whole value (linear); after the last row, the last value (hold),
// or the track again from its start (loop; the track lasts from its first row to its last
// plus the mean spacing of its rows).
uint32_t track_value(const Track& track, double seconds, bool loop, bool linear);

}  // namespace esao::sim

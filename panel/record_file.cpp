/*
 * Turns a record's text into one trace per readable input and works out the time the chart opens
 * on. read_record runs the simulator's reader over the same text for each input, converts the
 * points to volts, then checks the traces' time span. The streaming reader shares the conversion
 * and the span check, so a change to either reaches both.
 */
#include "panel/record_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "channels/analog_inputs.h"
#include "program_support/inputs.h"
#include "simulator/replay.h"

namespace esao::panel {

double volts_of_points(uint32_t points) {
  // Without esao:: the call would find this very function and recurse without end.
  return esao::volts_of_points(static_cast<uint16_t>(points & 0xffff));
}

std::string read_record(std::string_view text, std::vector<Trace>& traces) {
  traces.clear();
  // UTF-16 (as some editors save a CSV): two bytes a character, a zero in every other one
  // of plain text; the readers take one byte a character.
  if (text.substr(0, 2) == "\xff\xfe" || text.substr(0, 2) == "\xfe\xff" ||
      text.substr(0, text.find('\n')).find('\0') != std::string_view::npos) {
    return "the file is UTF-16 text (two bytes a character): save it as UTF-8 or ANSI text";
  }
  std::string first_problem;
  for (int input = 0; input < program_support::kInputCount; ++input) {
    sim::Track track;
    std::string problem = sim::read_track(text, program_support::kInputLabels[input], input, track);
    if (!problem.empty()) {
      if (first_problem.empty()) first_problem = problem;
      continue;
    }
    Trace trace;
    trace.input = input;
    trace.seconds = track.seconds;
    // A row the interface did not answer is no value: nothing is drawn there.
    for (size_t row = 0; row < track.values.size(); ++row) {
      trace.volts.push_back(track.unplugged_at(row) ? NAN : volts_of_points(track.values[row]));
    }
    traces.push_back(std::move(trace));
  }
  if (traces.empty()) return first_problem;
  std::string problem = span_problem(time_span(traces));
  // A refusal leaves no traces behind its text.
  if (!problem.empty()) traces.clear();
  return problem;
}

std::string span_problem(const TimeSpan& span) {
  if (span.to <= kLatestRecordSeconds) return {};
  char text[96];
  std::snprintf(text, sizeof text, "its times reach %.6g s, past the %.0f s a record may span",
                span.to, kLatestRecordSeconds);
  return text;
}

TimeSpan opening_view(const TimeSpan& span) {
  // A record from 10 to 20 s opens on 9.8 to 20.2; under 2.5 s the 0.05 s floor holds.
  double room = std::max((span.to - span.from) * 0.02, 0.05);
  return {span.from - room, span.to + room};
}

TimeSpan time_span(const std::vector<Trace>& traces) {
  bool any = false;
  TimeSpan span;
  for (const Trace& trace : traces) {
    if (trace.seconds.empty()) continue;
    // Relies on each trace's times being in ascending order.
    double from = trace.seconds.front(), to = trace.seconds.back();
    // The first trace with rows replaces the default 0, which would otherwise stretch 5..9 s to
    // 0..9.
    span.from = any ? std::min(span.from, from) : from;
    span.to = any ? std::max(span.to, to) : to;
    any = true;
  }
  return span;
}

}  // namespace esao::panel

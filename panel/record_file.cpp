#include "panel/record_file.h"

#include <algorithm>

#include "channels/analog_inputs.h"
#include "program_support/inputs.h"
#include "simulator/replay.h"

namespace esao::panel {

double volts_of_points(uint32_t points) {
  return esao::volts_of_points(static_cast<uint16_t>(points & 0xffff));
}

std::string read_record(std::string_view text, std::vector<Trace>& traces) {
  traces.clear();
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
    for (uint32_t value : track.values) trace.volts.push_back(volts_of_points(value));
    traces.push_back(std::move(trace));
  }
  return traces.empty() ? first_problem : std::string();
}

TimeSpan time_span(const std::vector<Trace>& traces) {
  bool any = false;
  TimeSpan span;
  for (const Trace& trace : traces) {
    if (trace.seconds.empty()) continue;
    double from = trace.seconds.front(), to = trace.seconds.back();
    span.from = any ? std::min(span.from, from) : from;
    span.to = any ? std::max(span.to, to) : to;
    any = true;
  }
  return span;
}

}  // namespace esao::panel

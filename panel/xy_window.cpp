/*
 * Carries the choice of X axis from the Chart menu to the chart as one number, p.x_channel: -1 for
 * time, 0..7 for an input, 8 or 9 for an output. The menu is built with a command id for each
 * choice; a command is turned back into the number, stored, marked in the menu, and the chart is
 * asked to repaint. put_x then reads the number to fill a view's X series, axis and label. Because
 * it also removes a trace from the view, the traces have to be in the view before it is called for
 * drawing.
 */
#include "panel/xy_window.h"

#include <algorithm>
#include <string>

#include "panel/chart_draw.h"
#include "panel/panel_state.h"
#include "panel/readings.h"
#include "panel/record_opening.h"
#include "panel/resource.h"
#include "panel/texts.h"
#include "panel/xy.h"
#include "program_support/inputs.h"

namespace esao::panel {
namespace {

// The name of what is on the X axis, without its unit: "A0", "output 1".
std::wstring channel_name(const Panel& p, int channel) {
  // Time must not come here: kXTime is -1 and would index before the labels. The callers pass only
  // inputs and outputs.
  if (channel >= kXOutput) {
    return format_text(p.text(IDS_X_OUTPUT_NAME), {std::to_wstring(channel - kXOutput)});
  }
  return wide(program_support::kInputLabels[channel]);
}

// The menu items' ids in order: time, the inputs, the outputs.
int id_of(int channel) {
  // The inverse of the mapping in on_x_command: channel 3 gives IDM_X_INPUT + 3, channel 9 gives
  // IDM_X_OUTPUT + 1.
  return channel == kXTime     ? IDM_X_TIME
         : channel >= kXOutput ? IDM_X_OUTPUT + channel - kXOutput
                               : IDM_X_INPUT + channel;
}

}  // namespace

void add_x_items(Panel& p, HMENU chart_menu) {
  AppendMenuW(chart_menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(chart_menu, MF_STRING, IDM_X_TIME, p.text(IDS_MENU_X_TIME).c_str());
  for (int i = 0; i < kInputCount; ++i) {
    AppendMenuW(chart_menu, MF_STRING, IDM_X_INPUT + i,
                format_text(p.text(IDS_MENU_X_INPUT), {channel_name(p, i)}).c_str());
  }
  for (int o = 0; o < kOutputCount; ++o) {
    AppendMenuW(chart_menu, MF_STRING, IDM_X_OUTPUT + o,
                format_text(p.text(IDS_MENU_X_OUTPUT), {std::to_wstring(o)}).c_str());
  }
  // The radio mark is cleared on every id of this range but the chosen one, so the ids from time
  // to the last output must stay one run with no other command among them.
  CheckMenuRadioItem(chart_menu, IDM_X_TIME, IDM_X_OUTPUT + kOutputCount - 1, IDM_X_TIME,
                     MF_BYCOMMAND);
}

bool on_x_command(Panel& p, int id) {
  int channel;
  if (id == IDM_X_TIME) {
    channel = kXTime;
  } else if (id >= IDM_X_INPUT && id < IDM_X_INPUT + kInputCount) {
    channel = id - IDM_X_INPUT;
  } else if (id >= IDM_X_OUTPUT && id < IDM_X_OUTPUT + kOutputCount) {
    channel = kXOutput + id - IDM_X_OUTPUT;
  } else {
    return false;
  }
  p.x_channel = channel;
  CheckMenuRadioItem(GetMenu(p.window), IDM_X_TIME, IDM_X_OUTPUT + kOutputCount - 1, id_of(channel),
                     MF_BYCOMMAND);
  // This view is never drawn: it is filled only to learn whether the channel has readings, by the
  // same rules the chart follows.
  ChartView view;
  put_x(p, view);
  // A record without that channel's readings: said, and the chart shows nothing against it.
  if (view.xy && view.x.count == 0 && p.viewing_record) {
    set_text(p, IDC_STATUS, format_text(p.text(IDS_STATUS_X_NONE), {channel_name(p, channel)}));
  }
  InvalidateRect(p.chart, nullptr, FALSE);
  return true;
}

void put_x(const Panel& p, ChartView& view) {
  const int channel = p.x_channel;
  if (channel == kXTime) return;
  view.xy = true;
  const InputScales& scales = p.viewing_record ? p.record_scales : p.scales;
  std::wstring unit = L"V";
  if (channel >= kXOutput) {
    const int output = channel - kXOutput;
    // No record holds the outputs: against an output, a record shows nothing.
    if (!p.viewing_record) view.x = p.outputs.series(output);
    view.x_fixed = {output_low_volts(output), output_high_volts(output)};
  } else {
    if (p.viewing_record) {
      for (const Trace& trace : shown_record(p)) {
        if (trace.input == channel) {
          view.x = {trace.seconds.data(), trace.volts.data(), trace.seconds.size()};
        }
      }
    } else {
      // These are the history's own arrays, so a trace on the same arrays and count is paired with
      // them by index in xy_points, without interpolation.
      view.x = {p.history.seconds(), p.history.volts(channel), p.history.size()};
    }
    const InputScale& scale = scales[channel];
    if (scale.scaled()) {
      view.x_a = scale.a;
      view.x_b = scale.b;
      unit = wide(scale.unit);
    }
    // A scale that falls as the volts rise gives its ends in reverse: ends worth 100 and 0 become
    // the axis 0..100.
    double low = scale.value_of(kFixedVolts.low), high = scale.value_of(kFixedVolts.high);
    view.x_fixed = {std::min(low, high), std::max(low, high)};
    // The channel against itself is a straight line that says nothing.
    view.traces.erase(std::remove_if(view.traces.begin(), view.traces.end(),
                                     [&](const TraceView& t) { return t.input == channel; }),
                      view.traces.end());
  }
  view.x_label = format_text(p.text(IDS_X_LABEL), {channel_name(p, channel), unit});
  view.x_unit = unit;
}

}  // namespace esao::panel

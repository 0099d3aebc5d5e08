// The trigger and the alarms on the window's side: the Triggers menu, the dialog that arms
// a triggered record (input, level in the input's unit, rising or falling, seconds before,
// file) and the dialog of an input's alarm level; each reading fed to them, a triggered
// record begun with the readings before its crossing, the crossings logged in the status
// line and in the record's event column, and the rows coloured while beyond their level.
#pragma once

#include <windows.h>

#include <string>

#include "panel/trigger.h"

namespace esao::panel {

struct Panel;
struct Reading;

struct TriggerState {
  // The trigger armed: its input, its level and direction in volts, the seconds kept from
  // before the crossing and the file it records to (kept as the dialog's values after).
  bool armed = false;
  int input = 0;
  Direction direction = Direction::kRising;
  double volts = 0;
  double before = 0;
  std::wstring path;
  CrossingDetector detector;
  bool fired = false;  // the latest reading crossed its level
  Alarms alarms;
  std::string events;  // what the latest reading's row says in its event cell
  HBRUSH alarm_brush = nullptr;
};

// The Triggers menu, put before the menu bar's last menu (Help).
void add_trigger_menu(Panel& p, HMENU bar);
// A command of the Triggers menu carried out; false for any other.
bool on_trigger_command(Panel& p, int id);
// A reading (volts NaN where the interface did not answer), before its row is written:
// the trigger's and the alarms' crossings, said in the status line.
void feed_triggers(Panel& p, const Reading& reading, const double (&volts)[8]);
// The readings start again (a library loaded, another or the same): the trigger and the
// alarms forget those seen, so that no crossing is made of the last reading before and the
// first after; the rows are uncoloured until the next reading.
void forget_readings(Panel& p);
// Once the reading is in the history: the record it triggered begins, with the readings of
// the seconds before.
void after_triggers(Panel& p, const Reading& reading);
// WM_CTLCOLORSTATIC of a row's cell: the alarm's colour while its input is beyond its
// level, or null.
HBRUSH alarm_colour(Panel& p, HDC dc, int id);
// The levels (each input's alarm) and the trigger's last values, with the settings.
void save_levels(const Panel& p, const std::wstring& path);
void load_levels(Panel& p, const std::wstring& path);

}  // namespace esao::panel

/*
 * Lets the user arm a record that begins when an input crosses a level, and give each input an
 * alarm level. The dialogs take levels in the input's unit and keep them in p.triggers as volts,
 * with the direction or side translated through the input's scale. For a reading, feed_triggers
 * comes first: it notes the crossings and sets the event text. after_triggers follows once that
 * reading is in the history, and writes the triggered record from there. The alarms' state also
 * decides the row colours and the menu texts, and save_levels and load_levels carry the levels
 * through the settings file.
 */
#include "panel/trigger_window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "panel/controls.h"
#include "panel/history.h"
#include "panel/panel_clock.h"
#include "panel/panel_files.h"
#include "panel/panel_state.h"
#include "panel/readings.h"
#include "panel/resource.h"
#include "panel/settings.h"
#include "panel/texts.h"
#include "panel/timed_record.h"
#include "panel/timed_record_window.h"
#include "panel/units.h"
#include "panel/worker.h"
#include "panel/xy.h"
#include "program_support/inputs.h"
#include "program_support/numbers.h"
#include "program_support/text_layout.h"
#include "program_support/windows_text.h"

namespace esao::panel {
namespace {

using program_support::kInputLabels;

// The background of a row whose input is beyond its alarm level.
constexpr COLORREF kAlarmColour = RGB(0xff, 0xb0, 0xb0);

std::wstring label_of(int input) { return wide(kInputLabels[input]); }

std::wstring box_text(HWND dialog, int id) {
  // The buffer takes MAX_PATH characters and the closing null; longer text is cut there. The
  // initial empty string is what the caller gets from an empty box.
  wchar_t text[MAX_PATH + 1] = L"";
  GetDlgItemTextW(dialog, id, text, MAX_PATH + 1);
  return text;
}

std::string utf8(const std::wstring& text) { return program_support::utf8_of_wide(text); }

// A level in volts as the rows show a value of the input: in its unit, or in volts.
std::wstring level_text(const Panel& p, int input, double volts) {
  // A scaled input goes through value_text, which adds the unit itself; an unscaled one shows sign
  // and four decimals, so 2 volts reads "+2.0000 V".
  const InputScale& scale = p.scales[input];
  return scale.scaled() ? decimal_text(value_text(scale, volts)) : number(volts, "%+.4f V");
}

// A level in the input's unit as its box shows it (read back as typed).
std::wstring level_box(const Panel& p, int input, double volts) {
  // Ten significant digits hide the rounding of the trip through volts: 23.450000000000003 is
  // shown as 23.45. No unit is added, since the box's text is read back as a number.
  return number(level_in_unit(volts, p.scales[input]), "%.10g");
}

std::wstring unit_of(const Panel& p, int input) { return wide(p.scales[input].unit_shown()); }

// The input a box names ("C1", "c1"), or -1.
int input_named(const std::wstring& typed) {
  std::string name = utf8(typed);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  for (int i = 0; i < kInputCount; ++i) {
    // Case is ignored but the whole name must match, so " c1 " names an input once its spaces are
    // gone, while "C" names none.
    if (_stricmp(name.c_str(), kInputLabels[i]) == 0) return i;
  }
  return -1;
}

void set_texts(HWND dialog, const Panel& p, std::initializer_list<std::pair<int, UINT>> texts) {
  for (auto [id, text] : texts) SetDlgItemTextW(dialog, id, p.text(text).c_str());
}

INT_PTR problem_colour(HWND control, int line, WPARAM w) {
  // FALSE leaves every other static control to the dialog's default colours; only the problem line
  // gets its own brush.
  if (GetDlgCtrlID(control) != line) return FALSE;
  return problem_line_colour(reinterpret_cast<HDC>(w));
}

// ---- the triggered record's dialog -------------------------------------------------------

struct TriggerDialog {
  Panel* p;
};

void show_trigger_unit(HWND dialog, const Panel& p) {
  int input = input_named(box_text(dialog, IDC_TRIGGER_INPUT));
  // Text that names no input clears the unit, so that the unit of an earlier choice does not stay
  // beside the level.
  SetDlgItemTextW(dialog, IDC_TRIGGER_UNIT, input < 0 ? L"" : unit_of(p, input).c_str());
}

void on_trigger_init(HWND dialog, const Panel& p) {
  const TriggerState& t = p.triggers;
  SetWindowTextW(dialog, p.text(IDS_TRIGGER_TITLE).c_str());
  set_texts(dialog, p,
            {{IDC_TRIGGER_INPUT_LABEL, IDS_TRIGGER_INPUT},
             {IDC_TRIGGER_LEVEL_LABEL, IDS_TRIGGER_LEVEL},
             {IDC_TRIGGER_RISING, IDS_TRIGGER_RISING},
             {IDC_TRIGGER_FALLING, IDS_TRIGGER_FALLING},
             {IDC_TRIGGER_BEFORE_LABEL, IDS_TRIGGER_BEFORE},
             {IDC_TRIGGER_FILE_LABEL, IDS_TRIGGER_FILE},
             {IDC_TRIGGER_BROWSE, IDS_TRIGGER_BROWSE},
             {IDOK, IDS_TRIGGER_ARM},
             {IDC_TRIGGER_DISARM, IDS_TRIGGER_DISARM},
             {IDCANCEL, IDS_CANCEL}});
  HWND inputs = GetDlgItem(dialog, IDC_TRIGGER_INPUT);
  for (int i = 0; i < kInputCount; ++i) {
    // The position in the list serves as the input's number in CB_SETCURSEL below, so the labels
    // must stay in input order.
    SendMessageW(inputs, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label_of(i).c_str()));
  }
  SendMessageW(inputs, CB_SETCURSEL, t.input, 0);
  // The direction in the input's unit, as the user chose it.
  Direction shown = volts_direction(t.direction, p.scales[t.input]);
  // The level is stored in volts and shown through the scale of the stored input. Choosing another
  // input later changes the unit shown, not the number in the box.
  SetDlgItemTextW(dialog, IDC_TRIGGER_LEVEL, level_box(p, t.input, t.volts).c_str());
  CheckRadioButton(dialog, IDC_TRIGGER_RISING, IDC_TRIGGER_FALLING,
                   shown == Direction::kRising ? IDC_TRIGGER_RISING : IDC_TRIGGER_FALLING);
  SetDlgItemTextW(dialog, IDC_TRIGGER_BEFORE, number(t.before, "%.10g").c_str());
  SetDlgItemTextW(dialog, IDC_TRIGGER_FILE, t.path.c_str());
  // Disarming is offered only while a trigger waits for its crossing.
  EnableWindow(GetDlgItem(dialog, IDC_TRIGGER_DISARM), t.armed);
  // This reads the input box's text, so it has to come after the list is filled and its choice
  // set.
  show_trigger_unit(dialog, p);
}

// The dialog's values read into the trigger and armed; false (the problem said) if one of
// them cannot be taken.
bool arm_from(HWND dialog, Panel& p) {
  // The boxes are read and checked into locals first. p.triggers is written only after the last
  // check, so a refused value leaves an earlier trigger as it was, still armed if it was.
  const int input = input_named(box_text(dialog, IDC_TRIGGER_INPUT));
  if (input < 0) {
    say_problem(dialog, IDC_TRIGGER_PROBLEM, IDC_TRIGGER_INPUT, p.text(IDS_TRIGGER_BAD_INPUT));
    return false;
  }
  double volts = 0, before = 0;
  const std::wstring level = box_text(dialog, IDC_TRIGGER_LEVEL);
  if (!read_level(utf8(level), p.scales[input], volts)) {
    say_problem(dialog, IDC_TRIGGER_PROBLEM, IDC_TRIGGER_LEVEL,
                format_text(p.text(IDS_TRIGGER_BAD_LEVEL), {level, unit_of(p, input)}));
    return false;
  }
  const std::wstring seconds = box_text(dialog, IDC_TRIGGER_BEFORE);
  if (!read_before(utf8(seconds), before)) {
    say_problem(dialog, IDC_TRIGGER_PROBLEM, IDC_TRIGGER_BEFORE,
                format_text(p.text(IDS_TRIGGER_BAD_BEFORE), {seconds}));
    return false;
  }
  const std::wstring path = box_text(dialog, IDC_TRIGGER_FILE);
  // A path of spaces alone counts as no file, just as an empty box does.
  if (path.find_first_not_of(L' ') == std::wstring::npos) {
    say_problem(dialog, IDC_TRIGGER_PROBLEM, IDC_TRIGGER_FILE, p.text(IDS_TRIGGER_NO_FILE));
    return false;
  }
  const bool rising = IsDlgButtonChecked(dialog, IDC_TRIGGER_RISING) == BST_CHECKED;
  TriggerState& t = p.triggers;
  t.input = input;
  t.volts = volts;
  // The buttons speak of the value in its unit, the detector of volts. With a negative factor the
  // two run opposite ways: at a = -2, volts rising from 1 to 2 are values falling from -2 to -4.
  t.direction = volts_direction(rising ? Direction::kRising : Direction::kFalling, p.scales[input]);
  t.before = before;
  t.path = path;
  // A new detector has seen no reading, so one taken before the arming cannot form half of a
  // crossing.
  t.detector = CrossingDetector(volts, t.direction);
  t.armed = true;
  // A crossing of the earlier trigger that after_triggers has not yet handled must not begin a
  // record with the new values.
  t.fired = false;
  return true;
}

INT_PTR CALLBACK trigger_procedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    // The pointer passed to DialogBoxParamW is kept with the window, as later messages do not
    // carry it.
    SetWindowLongPtrW(dialog, DWLP_USER, l);
    on_trigger_init(dialog, *reinterpret_cast<TriggerDialog*>(l)->p);
    return TRUE;
  }
  auto* d = reinterpret_cast<TriggerDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Some messages arrive before WM_INITDIALOG, when no pointer is stored yet; they get the default
  // handling.
  if (d == nullptr) return FALSE;
  Panel& p = *d->p;
  if (message == WM_CTLCOLORSTATIC) {
    return problem_colour(reinterpret_cast<HWND>(l), IDC_TRIGGER_PROBLEM, w);
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(w);
  const int code = HIWORD(w);
  if (id == IDC_TRIGGER_INPUT && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
    // The list's choice is the box's text only once the notice is handled.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_TRIGGER_UNIT, 0), 0);
  } else if (id == IDC_TRIGGER_UNIT) {
    // This command is the one posted above under the unit label's id, so it runs after the box has
    // taken the chosen text.
    show_trigger_unit(dialog, p);
  } else if ((id == IDC_TRIGGER_RISING || id == IDC_TRIGGER_FALLING) && code == BN_CLICKED) {
    CheckRadioButton(dialog, IDC_TRIGGER_RISING, IDC_TRIGGER_FALLING, id);
  } else if (id == IDC_TRIGGER_BROWSE) {
    std::wstring path = ask_file(p, true, IDS_CSV_FILTER, L"csv");
    // An empty answer leaves the path already in the box.
    if (!path.empty()) SetDlgItemTextW(dialog, IDC_TRIGGER_FILE, path.c_str());
  } else if (id == IDOK) {
    // The posted update may still be waiting, so the unit is brought up to date before the level
    // is read in it.
    show_trigger_unit(dialog, p);
    // When arm_from refuses a value the dialog stays open, with the problem line showing why.
    if (arm_from(dialog, p)) EndDialog(dialog, IDOK);
  } else if (id == IDC_TRIGGER_DISARM || id == IDCANCEL) {
    // Nothing is changed here; the id becomes the result of DialogBoxParamW and arm_trigger acts
    // on it.
    EndDialog(dialog, id);
  } else {
    return FALSE;
  }
  return TRUE;
}

std::wstring direction_word(const Panel& p, int input, Direction volts_direction_of) {
  // The same translation serves both ways, since turning a direction round twice gives it back:
  // here it goes from volts to the unit, in arm_from from the unit to volts.
  Direction shown = volts_direction(volts_direction_of, p.scales[input]);
  return p.text(shown == Direction::kRising ? IDS_RISING : IDS_FALLING);
}

void arm_trigger(Panel& p) {
  // The struct can live on the stack because DialogBoxParamW returns only after the dialog has
  // ended.
  TriggerDialog d{&p};
  INT_PTR chosen = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_TRIGGER),
                                   p.window, trigger_procedure, reinterpret_cast<LPARAM>(&d));
  TriggerState& t = p.triggers;
  if (chosen == IDC_TRIGGER_DISARM) {
    // Only the armed flag goes. The input, level and file stay, so the next opening of the dialog
    // shows them again.
    t.armed = false;
    set_text(p, IDC_STATUS, p.text(IDS_STATUS_DISARMED));
  } else if (chosen == IDOK) {
    // arm_from has already filled the trigger by the time the dialog ends with IDOK, so only the
    // message and the saving are left.
    set_text(p, IDC_STATUS,
             format_text(p.text(IDS_STATUS_ARMED),
                         {label_of(t.input), direction_word(p, t.input, t.direction),
                          level_text(p, t.input, t.volts), number(t.before, "%g"), t.path}));
  } else {
    // Cancel ends here, and so does a dialog that could not be created, whose result is neither of
    // the two ids; nothing is saved.
    return;
  }
  save_settings(p);
}

// ---- an input's alarm --------------------------------------------------------------------

struct AlarmDialog {
  Panel* p;
  int input;
  // Works both ways: it holds the alarm's present level on entry and the chosen one after IDOK.
  // The alarm itself is not touched by the dialog.
  AlarmLevel level;
};

void on_alarm_init(HWND dialog, const AlarmDialog& d) {
  const Panel& p = *d.p;
  SetWindowTextW(dialog, format_text(p.text(IDS_ALARM_TITLE), {label_of(d.input)}).c_str());
  wchar_t name[256] = L"";
  // The name comes from the row's own control, so the dialog shows it as it stands in the window
  // at that moment.
  GetWindowTextW(p.control(IDC_INPUT_NAME + d.input), name, 256);
  SetDlgItemTextW(dialog, IDC_ALARM_INPUT,
                  format_text(p.text(IDS_UNITS_INPUT), {label_of(d.input), name}).c_str());
  set_texts(dialog, p,
            {{IDC_ALARM_LEVEL_LABEL, IDS_TRIGGER_LEVEL},
             {IDC_ALARM_ABOVE, IDS_ALARM_ABOVE},
             {IDC_ALARM_BELOW, IDS_ALARM_BELOW},
             {IDOK, IDS_OK},
             {IDC_ALARM_NONE, IDS_ALARM_NONE},
             {IDCANCEL, IDS_CANCEL}});
  SetDlgItemTextW(dialog, IDC_ALARM_UNIT, unit_of(p, d.input).c_str());
  const AlarmLevel& level = d.level;
  // An input with no alarm gets an empty level box rather than a number that might pass for a
  // level in force.
  SetDlgItemTextW(dialog, IDC_ALARM_LEVEL,
                  level.set ? level_box(p, d.input, level.volts).c_str() : L"");
  // The side is stored for volts and shown for the unit. With a = -10 and b = 0, volts below -0.2
  // are values above 2, so the "above" button is ticked.
  bool above = volts_above(level.above, p.scales[d.input]);
  CheckRadioButton(dialog, IDC_ALARM_ABOVE, IDC_ALARM_BELOW,
                   above ? IDC_ALARM_ABOVE : IDC_ALARM_BELOW);
}

INT_PTR CALLBACK alarm_procedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, l);
    on_alarm_init(dialog, *reinterpret_cast<AlarmDialog*>(l));
    return TRUE;
  }
  auto* d = reinterpret_cast<AlarmDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (d == nullptr) return FALSE;
  const Panel& p = *d->p;
  if (message == WM_CTLCOLORSTATIC) {
    return problem_colour(reinterpret_cast<HWND>(l), IDC_ALARM_PROBLEM, w);
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(w);
  if ((id == IDC_ALARM_ABOVE || id == IDC_ALARM_BELOW) && HIWORD(w) == BN_CLICKED) {
    CheckRadioButton(dialog, IDC_ALARM_ABOVE, IDC_ALARM_BELOW, id);
  } else if (id == IDOK) {
    const std::wstring typed = box_text(dialog, IDC_ALARM_LEVEL);
    double volts = 0;
    if (!read_level(utf8(typed), p.scales[d->input], volts)) {
      say_problem(dialog, IDC_ALARM_PROBLEM, IDC_ALARM_LEVEL,
                  format_text(p.text(IDS_TRIGGER_BAD_LEVEL), {typed, unit_of(p, d->input)}));
      // The message was handled though the level was refused; the dialog stays open and d->level
      // keeps its former value.
      return TRUE;
    }
    bool above = IsDlgButtonChecked(dialog, IDC_ALARM_ABOVE) == BST_CHECKED;
    d->level = {true, volts, volts_above(above, p.scales[d->input])};
    EndDialog(dialog, IDOK);
  } else if (id == IDC_ALARM_NONE) {
    // Taking the alarm away also ends with IDOK, so set_alarm applies it by the same path as a
    // typed level.
    d->level = AlarmLevel{};
    EndDialog(dialog, IDOK);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  } else {
    return FALSE;
  }
  return TRUE;
}

// An alarm's side and level as the menu and the status line say them ("above +2.0000 V").
std::wstring alarm_words(const Panel& p, int input, const AlarmLevel& level) {
  bool above = volts_above(level.above, p.scales[input]);
  return format_text(L"%1 %2",
                     {p.text(above ? IDS_ABOVE : IDS_BELOW), level_text(p, input, level.volts)});
}

HMENU trigger_menu = nullptr;  // the window's own, made once on the window's thread

void name_alarm_items(const Panel& p) {
  // The levels may be loaded before the menu is made; add_trigger_menu calls this again once the
  // items exist.
  if (trigger_menu == nullptr) return;
  for (int i = 0; i < kInputCount; ++i) {
    const AlarmLevel& level = p.triggers.alarms[i].level();
    std::wstring text =
        level.set ? format_text(p.text(IDS_MENU_ALARM), {label_of(i), alarm_words(p, i, level)})
                  : format_text(p.text(IDS_MENU_ALARM_NONE), {label_of(i)});
    // ModifyMenuW replaces the item's id along with its text, so the same id is passed again to
    // keep the command working.
    ModifyMenuW(trigger_menu, IDM_ALARM + i, MF_BYCOMMAND | MF_STRING, IDM_ALARM + i, text.c_str());
  }
}

void repaint_row(Panel& p, int input) {
  // Each of these ids begins a run with one control per input, so adding the input's number gives
  // its cell. Repainting makes the cell ask for its colour again, which alarm_colour answers.
  for (int id : {IDC_INPUT_NAME, IDC_INPUT_VALUE, IDC_INPUT_VOLTS, IDC_INPUT_POINTS}) {
    InvalidateRect(p.control(id + input), nullptr, TRUE);
  }
}

void set_alarm(Panel& p, int input) {
  Alarm& alarm = p.triggers.alarms[input];
  AlarmDialog d{&p, input, alarm.level()};
  INT_PTR chosen = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ALARM), p.window,
                                   alarm_procedure, reinterpret_cast<LPARAM>(&d));
  // An OK that changes nothing ends here too, with no message and no saving.
  if (chosen != IDOK || d.level == alarm.level()) return;
  alarm.set(d.level);
  // The row as the latest reading has it against the new level, logged from the next.
  if (p.reading_shown && !looks_unplugged(p.last.points[input], p.last.codes[input])) {
    // The change that feed returns is dropped. An input already beyond its new level thus colours
    // its row at once, but adds no event and no alarm message for a reading already past.
    alarm.feed(p.last.volts[input]);
  }
  repaint_row(p, input);
  name_alarm_items(p);
  save_settings(p);
  set_text(p, IDC_STATUS,
           d.level.set ? format_text(p.text(IDS_STATUS_ALARM_SET),
                                     {label_of(input), alarm_words(p, input, d.level)})
                       : format_text(p.text(IDS_STATUS_ALARM_NONE), {label_of(input)}));
}

// The reading the history keeps at `k`, as a record's row takes it: its volts (one not
// answered as the interface gives it), the outputs' read-backs of then, and the local time
// of `now` carried back by the seconds between (the relays as `now` has them: the history
// keeps none).
Reading kept_reading(const Panel& p, size_t k, const Reading& now) {
  const History& h = p.history;
  Reading r;
  r.seconds = h.seconds()[k];
  // With `now` at 12.5 s and the kept reading at 10 s, 2.5 seconds' worth of ticks are taken off,
  // rounded to a whole tick.
  r.local_ticks = now.local_ticks -
                  std::llround((now.seconds - r.seconds) * static_cast<double>(kTicksPerSecond));
  for (int i = 0; i < kInputCount; ++i) {
    // The history marks a reading without an answer by NaN. The row gets 0 volts with the
    // unplugged points and code instead, so these two are what tell it from a true 0 V.
    const double volts = h.volts(i)[k];
    const bool answered = !std::isnan(volts);
    r.volts[i] = answered ? volts : 0;
    r.points[i] = answered ? 0 : program_support::kUnpluggedPoints;
    r.codes[i] = answered ? 0 : program_support::kUnpluggedCode;
  }
  for (int o = 0; o < kOutputCount; ++o) {
    const Series s = p.outputs.series(o);
    // The binary search relies on the series' times being in ascending order.
    const double* at = std::lower_bound(s.seconds, s.seconds + s.count, r.seconds);
    // Only an entry at exactly this reading's time counts. A neighbouring one, or none at all,
    // gives way to the output's value in `now`.
    const bool kept = at != s.seconds + s.count && *at == r.seconds;
    r.output_volts[o] = kept ? s.values[at - s.seconds] : now.output_volts[o];
  }
  for (int relay = 0; relay < kRelayCount; ++relay) r.relays[relay] = now.relays[relay];
  return r;
}

// ---- the settings --------------------------------------------------------------------

std::wstring read_key(const std::wstring& path, const wchar_t* section, const std::wstring& key) {
  wchar_t value[MAX_PATH + 1] = L"";
  // A missing key and an empty one both come back as empty text, so the callers need only one
  // fallback.
  GetPrivateProfileStringW(section, key.c_str(), L"", value, MAX_PATH + 1, path.c_str());
  return value;
}

bool read_volts(const std::wstring& text, double& volts) {
  return static_cast<bool>(program_support::read_double(utf8(text), volts));
}

}  // namespace

void add_trigger_menu(Panel& p, HMENU bar) {
  trigger_menu = CreatePopupMenu();
  AppendMenuW(trigger_menu, MF_STRING, IDM_TRIGGER, p.text(IDS_MENU_TRIGGER).c_str());
  AppendMenuW(trigger_menu, MF_SEPARATOR, 0, nullptr);
  for (int i = 0; i < kInputCount; ++i) {
    AppendMenuW(trigger_menu, MF_STRING, IDM_ALARM + i, label_of(i).c_str());
  }
  // The items must exist before they can be renamed; the bare labels added above only hold their
  // places.
  name_alarm_items(p);
  // With four menus on the bar this is position 3, just before the fourth. An empty bar gives -1,
  // which becomes position 0.
  int last = GetMenuItemCount(bar) - 1;
  // Once inserted, the popup belongs to the bar and is destroyed along with it, so trigger_menu
  // must not be destroyed separately.
  InsertMenuW(bar, last < 0 ? 0 : static_cast<UINT>(last), MF_BYPOSITION | MF_POPUP,
              reinterpret_cast<UINT_PTR>(trigger_menu), p.text(IDS_MENU_TRIGGERS).c_str());
}

bool on_trigger_command(Panel& p, int id) {
  if (id == IDM_TRIGGER) {
    arm_trigger(p);
    return true;
  }
  if (id >= IDM_ALARM && id < IDM_ALARM + kInputCount) {
    // The item's offset from IDM_ALARM is the input's number: IDM_ALARM + 2 opens the alarm of
    // input 2.
    set_alarm(p, id - IDM_ALARM);
    return true;
  }
  return false;
}

void feed_triggers(Panel& p, const Reading& reading, const double (&volts)[8]) {
  TriggerState& t = p.triggers;
  std::vector<Crossing> crossings;
  // The detector is fed only while armed, and the first crossing disarms it, so one arming gives
  // at most one record.
  if (t.armed && t.detector.feed(volts[t.input])) {
    t.armed = false;
    t.fired = true;
    crossings.push_back({Crossing::kTrigger, t.input});
  }
  std::wstring said;
  for (int i = 0; i < kInputCount; ++i) {
    Alarm& alarm = t.alarms[i];
    const bool was = alarm.beyond();
    const AlarmChange change = alarm.feed(volts[i]);
    // The colour follows the alarm's state and the log follows the change that feed returns, so
    // the row is repainted even where no change is reported.
    if (alarm.beyond() != was) repaint_row(p, i);
    if (change == AlarmChange::kNone) continue;
    const bool raised = change == AlarmChange::kRaised;
    crossings.push_back({raised ? Crossing::kAlarm : Crossing::kClear, i});
    // When several inputs change in one reading the status line keeps the last of them; the event
    // cell built from `crossings` is given them all.
    said = format_text(p.text(raised ? IDS_STATUS_ALARM : IDS_STATUS_ALARM_CLEARED),
                       {label_of(i), number(reading.seconds, "%.3f"), level_text(p, i, volts[i]),
                        level_text(p, i, alarm.level().volts)});
  }
  // Set anew for each reading, with or without crossings, so that an event does not carry over
  // into the next row.
  t.events = event_cell(crossings);
  if (!said.empty()) set_text(p, IDC_STATUS, said);
}

void forget_readings(Panel& p) {
  TriggerState& t = p.triggers;
  // Only the readings seen are dropped: an armed trigger stays armed and keeps its level.
  t.detector.reset();
  for (int i = 0; i < kInputCount; ++i) {
    t.alarms[i].forget();
    repaint_row(p, i);
  }
}

void after_triggers(Panel& p, const Reading& reading) {
  TriggerState& t = p.triggers;
  if (!t.fired) return;
  // Cleared before anything can return, so a record that fails to begin is not tried again at the
  // next reading.
  t.fired = false;
  const std::wstring how = direction_word(p, t.input, t.direction);
  const std::wstring crossing = number(reading.seconds, "%.3f");
  // A record already running goes on as it is; the crossing is marked by the event text that
  // feed_triggers set.
  if (p.recording != nullptr) {
    set_text(p, IDC_STATUS,
             format_text(p.text(IDS_STATUS_TRIGGER_MARKED),
                         {label_of(t.input), how, level_text(p, t.input, t.volts), crossing}));
    return;
  }
  // The record holds the trigger's input, ticked if it was not.
  if (!ticked(p, IDC_INPUT_SHOW + t.input)) {
    // BM_SETCHECK sends the parent no click notice, so the chart has to be told to redraw by the
    // next line.
    SendMessageW(p.control(IDC_INPUT_SHOW + t.input), BM_SETCHECK, BST_CHECKED, 0);
    InvalidateRect(p.chart, nullptr, FALSE);
  }
  if (!begin_record(p, t.path, RecordPlan{})) return;
  const History& h = p.history;
  // The crossing's reading must already be the history's last entry. On an empty history the
  // h.size() - 1 below would wrap round.
  const size_t first = first_kept(h.seconds(), h.size(), reading.seconds, t.before);
  const size_t last = h.size() - 1;  // the crossing's reading
  // The record's times count from the first reading kept.
  const int64_t from = kept_reading(p, first, reading).local_ticks;
  // The schedule is started afresh at the first kept reading's time, not at the crossing. A
  // crossing at 100 s with 5 s kept before it thus counts from about 95 s.
  p.record_run.schedule = RecordSchedule(RecordPlan{});
  p.record_run.schedule.on_time(clock_seconds(from), from);
  const std::string events = t.events;
  // The event text belongs to the crossing's row alone. It is put aside while the earlier rows are
  // written and restored for the last one.
  t.events.clear();
  // Stops short of the crossing, which is written below from `reading` itself with its own points,
  // codes and relays. A failed row ends the record, hence the test of p.recording at each turn.
  for (size_t k = first; k < last && p.recording != nullptr; ++k) {
    write_record_row(p, kept_reading(p, k, reading));
  }
  t.events = events;
  if (p.recording != nullptr) write_record_row(p, reading);
  if (p.recording == nullptr) return;  // a row that could not be written said so
  set_text(p, IDC_STATUS,
           format_text(p.text(IDS_STATUS_TRIGGERED),
                       {crossing, label_of(t.input), how, level_text(p, t.input, t.volts), t.path,
                        number(reading.seconds - h.seconds()[first], "%.3f")}));
}

HBRUSH alarm_colour(Panel& p, HDC dc, int id) {
  for (int first : {IDC_INPUT_NAME, IDC_INPUT_VALUE, IDC_INPUT_VOLTS, IDC_INPUT_POINTS}) {
    // Each id block covers one column of the rows, so the offset within the block is the input. An
    // id outside all four falls through to null, the default colours.
    if (id < first || id >= first + kInputCount) continue;
    if (!p.triggers.alarms[id - first].beyond()) return nullptr;
    // Made on first need and kept in the panel's state for later paints, so the caller must not
    // delete it.
    if (p.triggers.alarm_brush == nullptr) p.triggers.alarm_brush = CreateSolidBrush(kAlarmColour);
    // The brush fills the cell, but the text is drawn on the device context's own background
    // colour; without this the letters would stand in boxes of another colour.
    SetBkColor(dc, kAlarmColour);
    return p.triggers.alarm_brush;
  }
  return nullptr;
}

void save_levels(const Panel& p, const std::wstring& path) {
  for (int i = 0; i < kInputCount; ++i) {
    const AlarmLevel& level = p.triggers.alarms[i].level();
    const std::wstring label = label_of(i);
    std::wstring volts = wide(program_support::exact(level.volts));
    // A null value deletes the key, so an alarm taken away does not come back at the next load.
    WritePrivateProfileStringW(L"levels", (label + L"_alarm").c_str(),
                               level.set ? volts.c_str() : nullptr, path.c_str());
    WritePrivateProfileStringW(L"levels", (label + L"_side").c_str(),
                               level.set ? (level.above ? L"above" : L"below") : nullptr,
                               path.c_str());
  }
  const TriggerState& t = p.triggers;
  auto put = [&](const wchar_t* key, const std::wstring& value) {
    WritePrivateProfileStringW(L"trigger", key, value.c_str(), path.c_str());
  };
  // Whether the trigger is armed is not written, so loading brings back its values without arming
  // it.
  put(L"input", label_of(t.input));
  put(L"level", wide(program_support::exact(t.volts)));
  put(L"direction", t.direction == Direction::kRising ? L"rising" : L"falling");
  put(L"before", wide(program_support::exact(t.before)));
  put(L"file", t.path);
}

void load_levels(Panel& p, const std::wstring& path) {
  for (int i = 0; i < kInputCount; ++i) {
    const std::wstring label = label_of(i);
    double volts = 0;
    std::wstring side = read_key(path, L"levels", label + L"_side");
    // A level that does not read as a number, or a side that is neither word, leaves this input's
    // alarm as it was; half an alarm is not taken.
    if (!read_volts(read_key(path, L"levels", label + L"_alarm"), volts)) continue;
    if (side != L"above" && side != L"below") continue;
    p.triggers.alarms[i].set({true, volts, side == L"above"});
  }
  TriggerState& t = p.triggers;
  int input = input_named(read_key(path, L"trigger", L"input"));
  if (input >= 0) t.input = input;
  double value = 0;
  if (read_volts(read_key(path, L"trigger", L"level"), value)) t.volts = value;
  // A missing or unknown word counts as rising.
  t.direction = read_key(path, L"trigger", L"direction") == L"falling" ? Direction::kFalling
                                                                       : Direction::kRising;
  // The seconds are held to 0 up to kLongestBefore; a value outside keeps the present one.
  if (read_volts(read_key(path, L"trigger", L"before"), value) && value >= 0 &&
      value <= kLongestBefore) {
    t.before = value;
  }
  t.path = read_key(path, L"trigger", L"file");
  // The menu names each alarm's level, so it is renamed once all of them are in.
  name_alarm_items(p);
}

}  // namespace esao::panel

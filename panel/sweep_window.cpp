/*
 * Runs the sweep's dialog and record while a worker carries the sweep out. The panel holds one
 * SweepSession as the shared state: start checks the typed plan, opens the record and hands the
 * plan to the worker; on_sweep_step takes each level's report, writes its row and refreshes the
 * lines; on_sweep_end closes the record and gives the output's controls back. The dialog may be
 * closed and opened again meanwhile, so its lines live in the session. Reports count only while
 * the session is running, and sweep_library_going ends that early.
 */
#include "panel/sweep_window.h"

#include <commdlg.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "panel/controls.h"
#include "panel/panel_state.h"
#include "panel/readings.h"
#include "panel/resource.h"
#include "panel/sweep.h"
#include "panel/texts.h"
#include "panel/units.h"
#include "panel/worker.h"
#include "program_support/text_layout.h"
#include "program_support/watch_csv.h"
#include "program_support/windows_text.h"

namespace esao::panel {

// What the sweep keeps between the dialog's openings: the plan as last typed, the sweep
// running, its record, and the dialog's lines.
struct SweepSession {
  int output = 1;
  int shape = 0;  // a SweepShape
  // Kept as text, not numbers, so that even a value that cannot be read comes back as it was
  // typed.
  std::wstring from = L"0", to = L"5", step = L"1", dwell = L"1", path;
  bool running = false;
  SweepPlan plan;
  int levels = 0;
  // Null when no record is open, which includes the rest of a sweep whose row could not be
  // written.
  FILE* record = nullptr;
  std::wstring write_failed;  // why the record could not take a row, or empty
  char separator = ',';
  int differed = 0;         // levels whose answer or read-back was not the level
  bool unanswered = false;  // a level's inputs the interface did not answer
  HWND dialog = nullptr;    // the dialog while it is open
  std::wstring progress, warning;
  // Closes the record if the session is destroyed while a sweep still has it open.
  ~SweepSession() {
    if (record != nullptr) std::fclose(record);
  }
};

namespace {

// In the order of SweepField after kNone, so a field's box is at its value less one: kStep is 3
// and its box is at 2. Keep the two in step.
constexpr int kTypedBoxes[] = {IDC_SWEEP_FROM, IDC_SWEEP_TO, IDC_SWEEP_STEP, IDC_SWEEP_DWELL};

SweepSession& session_of(Panel& p) {
  // Made at the first use, so the other functions can take a session for granted.
  if (!p.sweep) p.sweep = std::make_shared<SweepSession>();
  return *p.sweep;
}

std::wstring volts_text(double volts) { return decimal_text(program_support::exact(volts)); }

std::wstring box_text(HWND dialog, int id) {
  // Anything past 259 characters is cut, as the buffer also holds the closing null.
  wchar_t text[MAX_PATH] = L"";
  GetDlgItemTextW(dialog, id, text, MAX_PATH);
  return text;
}

int chosen(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

// What the boxes hold, kept for the sweep and the dialog's next opening.
void keep_typed(HWND dialog, SweepSession& s) {
  // With nothing selected the list answers -1, which becomes the first entry here.
  s.output = std::max(chosen(dialog, IDC_SWEEP_OUTPUT), 0);
  s.shape = std::max(chosen(dialog, IDC_SWEEP_SHAPE), 0);
  s.from = box_text(dialog, IDC_SWEEP_FROM);
  s.to = box_text(dialog, IDC_SWEEP_TO);
  s.step = box_text(dialog, IDC_SWEEP_STEP);
  s.dwell = box_text(dialog, IDC_SWEEP_DWELL);
  s.path = box_text(dialog, IDC_SWEEP_FILE);
}

SweepCheck read_plan(const SweepSession& s, SweepPlan& plan) {
  using program_support::utf8_of_wide;
  return read_sweep_plan(s.output, utf8_of_wide(s.from), utf8_of_wide(s.to), utf8_of_wide(s.step),
                         utf8_of_wide(s.dwell),
                         s.shape == 1 ? SweepShape::kRamp : SweepShape::kStaircase, plan);
}

std::wstring problem_text(const Panel& p, const SweepSession& s, const SweepCheck& check) {
  const std::pair<UINT, const std::wstring*> fields[] = {{IDS_SWEEP_NAME_FROM, &s.from},
                                                         {IDS_SWEEP_NAME_TO, &s.to},
                                                         {IDS_SWEEP_NAME_STEP, &s.step},
                                                         {IDS_SWEEP_NAME_DWELL, &s.dwell}};
  // Must come before the lookup: kNone would give the index -1. The table follows the order of
  // SweepField, as kTypedBoxes does.
  if (check.field == SweepField::kNone) return L"";
  const auto& [name, typed] = fields[static_cast<int>(check.field) - 1];
  switch (check.problem) {
    case SweepProblem::kNotANumber:
      return format_text(p.text(IDS_SWEEP_NOT_A_NUMBER), {p.text(name), *typed});
    case SweepProblem::kOutsideSpan:
      return format_text(p.text(IDS_SWEEP_OUTSIDE),
                         {p.text(name), *typed, number(output_low_volts(s.output), "%g"),
                          number(output_high_volts(s.output), "%g")});
    case SweepProblem::kStepNotAbove0:
      return p.text(IDS_SWEEP_STEP_ZERO);
    case SweepProblem::kTooManyLevels:
      return format_text(p.text(IDS_SWEEP_TOO_MANY),
                         {number(check.levels, "%.0f"), std::to_wstring(kMostSweepLevels)});
    case SweepProblem::kDwellRange:
      return format_text(p.text(IDS_SWEEP_DWELL_RANGE),
                         {number(kShortestDwell, "%g"), number(kLongestDwell, "%g")});
    case SweepProblem::kNone:
      break;
  }
  return L"";
}

// The plan's levels and time, while what is typed makes one.
void show_plan(HWND dialog, Panel& p) {
  // A session of its own, thrown away at the end: this runs at every change of a box, even while
  // on_init is still filling them, and must not overwrite what the real session keeps.
  SweepSession s;
  keep_typed(dialog, s);
  SweepPlan plan;
  std::wstring text;
  // If the plan is refused the text stays empty, which clears the line. From 0 to 5 by 1 with a
  // dwell of 1 s, a staircase shows 6 levels and 6 s.
  if (read_plan(s, plan).ok()) {
    size_t levels = sweep_levels(plan).size();
    text = format_text(p.text(IDS_SWEEP_PLAN),
                       {std::to_wstring(levels), volts_text(plan.from), volts_text(plan.to),
                        number(sweep_seconds(plan, levels), "%g")});
  }
  SetDlgItemTextW(dialog, IDC_SWEEP_PLAN, text.c_str());
}

void show_lines(Panel& p, SweepSession& s) {
  // The panel's status line is written whether or not the dialog is open, so a sweep can be
  // followed without it.
  set_text(p, IDC_STATUS, s.progress);
  if (s.dialog == nullptr) return;
  SetDlgItemTextW(s.dialog, IDC_SWEEP_PROGRESS, s.progress.c_str());
  SetDlgItemTextW(s.dialog, IDC_SWEEP_WARNING, s.warning.c_str());
}

// The dialog's controls as the sweep stands: the plan's and Start while none runs, Stop
// while one does (the focus on it, as on Start after it).
void show_buttons(const SweepSession& s) {
  if (s.dialog == nullptr) return;
  for (int id : {IDC_SWEEP_OUTPUT, IDC_SWEEP_SHAPE, IDC_SWEEP_FROM, IDC_SWEEP_TO, IDC_SWEEP_STEP,
                 IDC_SWEEP_DWELL, IDC_SWEEP_FILE, IDC_SWEEP_BROWSE, IDC_SWEEP_START}) {
    EnableWindow(GetDlgItem(s.dialog, id), !s.running);
  }
  HWND stop = GetDlgItem(s.dialog, IDC_SWEEP_STOP);
  EnableWindow(stop, s.running);
  HWND focus = s.running ? stop : GetDlgItem(s.dialog, IDC_SWEEP_START);
  // Sent after the enabling above, as a disabled control cannot take the focus. TRUE says that the
  // first parameter is a window; the message also moves the default button's border, which
  // SetFocus would not.
  SendMessageW(s.dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
}

// The swept output's slider, volts box and Set, which would fight the sweep, while it runs.
void enable_output(Panel& p, int output, bool enabled) {
  for (int id : {IDC_OUTPUT_SLIDER, IDC_OUTPUT_VOLTS, IDC_OUTPUT_SET}) {
    // Relies on each control's identifiers being consecutive by output: the base is output 0, the
    // next one output 1.
    EnableWindow(p.control(id + output), enabled);
  }
}

// The record's header in the file named, as the panel's records are written (the separator
// of the command line, else ';' and decimal commas where the panel writes a decimal comma);
// empty, or why it cannot be.
std::wstring open_record(Panel& p, SweepSession& s) {
  // Empties a file that already exists. Binary mode keeps the line ends exactly as the row
  // functions make them.
  FILE* file = _wfopen(s.path.c_str(), L"wb");
  if (file == nullptr) {
    return format_text(p.text(IDS_SWEEP_CANNOT_WRITE), {s.path, _wcserror(errno)});
  }
  program_support::CsvLayout layout;
  layout.separator = p.options.separator != 0 ? p.options.separator
                     : decimal_sign() == L',' ? ';'
                                              : ',';
  // The record takes every input, whatever the chart shows. row_of must list the same ones in the
  // same order, or the cells would not match this header.
  for (int i = 0; i < kInputCount; ++i) layout.inputs.push_back(i);
  std::string header = with_cells(program_support::csv_header(layout),
                                  sweep_header_cells(layout.separator, s.output));
  // The flush brings out a full or unwritable disk now, before any output is set, rather than at
  // the first level.
  if (std::fwrite(header.data(), 1, header.size(), file) != header.size() ||
      std::fflush(file) != 0) {
    // Read before fclose, which may change errno.
    std::wstring why = _wcserror(errno);
    std::fclose(file);
    return format_text(p.text(IDS_SWEEP_CANNOT_WRITE), {s.path, why});
  }
  // The session takes the file only once the header is written, so a failure above leaves no
  // record open in it.
  s.record = file;
  s.separator = layout.separator;
  return L"";
}

void close_record(SweepSession& s) {
  if (s.record != nullptr) std::fclose(s.record);
  s.record = nullptr;
}

void start(Panel& p, HWND dialog, SweepSession& s) {
  keep_typed(dialog, s);
  SweepPlan plan;
  SweepCheck check = read_plan(s, plan);
  // The tests below run only while no problem has been found, so the first one is what is said.
  // Opening the record comes last: a refused plan or a missing library never creates or empties a
  // file.
  std::wstring problem = problem_text(p, s, check);
  // The box the message points at: the field refused, or the file's box when the plan itself is
  // right.
  int box = check.ok() ? IDC_SWEEP_FILE : kTypedBoxes[static_cast<int>(check.field) - 1];
  if (problem.empty() && !p.loaded) problem = p.text(IDS_NO_LIBRARY);
  if (problem.empty() && s.path.empty()) problem = p.text(IDS_SWEEP_NO_FILE);
  if (problem.empty()) problem = open_record(p, s);
  if (!problem.empty()) {
    say_problem(dialog, IDC_SWEEP_PROBLEM, box, problem);
    return;
  }
  SetDlgItemTextW(dialog, IDC_SWEEP_PROBLEM, L"");
  s.plan = plan;
  // The cast cannot overflow, since a plan accepted has at most kMostSweepLevels levels.
  s.levels = static_cast<int>(sweep_levels(plan).size());
  // Set before the worker starts, as a report that finds this false is dropped. What the last
  // sweep left is cleared here too, so that its count and warnings do not show up in this one.
  s.running = true;
  s.differed = 0;
  s.unanswered = false;
  s.write_failed.clear();
  s.warning.clear();
  s.progress = format_text(p.text(IDS_SWEEP_STARTING),
                           {std::to_wstring(plan.output), std::to_wstring(s.levels)});
  // Locked before the worker begins, so that no value set by hand can come between the levels.
  enable_output(p, plan.output, false);
  p.worker->start_sweep(plan);
  show_lines(p, s);
  show_buttons(s);
}

// A row written whole and flushed, so that the file holds every level read so far whatever
// comes after; false, with why, when it cannot be.
bool write_row(SweepSession& s, const std::string& row) {
  if (std::fwrite(row.data(), 1, row.size(), s.record) == row.size() &&
      std::fflush(s.record) == 0) {
    return true;
  }
  DWORD error = GetLastError();
  s.write_failed = error != 0 ? wide(program_support::windows_error_text(error))
                              : std::wstring(_wcserror(errno));
  // With the record closed and null, steps still to arrive skip the writing, and write_failed
  // tells on_sweep_end why the sweep stopped.
  close_record(s);
  return false;
}

std::string row_of(const SweepSession& s, const SweepStepReport& r, bool& unanswered) {
  program_support::CsvLayout layout;
  layout.separator = s.separator;
  std::vector<double> values;  // NaN where the interface did not answer: "unplugged"
  for (int i = 0; i < kInputCount; ++i) {
    layout.inputs.push_back(i);
    // An input that did not answer still gets its cell, so the columns stay aligned. The flag is
    // only ever raised here; the caller clears it first.
    bool answered = !looks_unplugged(r.reading.points[i], r.reading.codes[i]);
    if (!answered) unanswered = true;
    values.push_back(answered ? r.reading.volts[i] : NAN);
  }
  // The separator is the one open_record chose, so rows and header agree even if the decimal sign
  // changes during the sweep.
  return with_cells(program_support::csv_row(layout, r.seconds, "", values),
                    sweep_row_cells(s.separator, r.level_number, r.level, r.read_back));
}

void warn(Panel& p, SweepSession& s, const SweepStepReport& r, SweepReadBack check) {
  if (check != SweepReadBack::kSame) {
    ++s.differed;
    bool answer = check == SweepReadBack::kAnswerDiffers;
    // Replaces the warning before it: the latest level that differs is shown, while `differed`
    // counts them all for the closing message.
    s.warning = format_text(p.text(answer ? IDS_SWEEP_ANSWER_DIFFERS : IDS_SWEEP_DIFFERS),
                            {std::to_wstring(r.level_number),
                             volts_text(answer ? r.answered : r.read_back), volts_text(r.level)});
  }
  // Added once, not at each level. If inputs go unanswered at level 3 and level 5 then differs,
  // the new text has replaced the line, and since s.unanswered stays true it is added again.
  if (s.unanswered && s.warning.find(p.text(IDS_SWEEP_NO_ANSWER)) == std::wstring::npos) {
    s.warning += (s.warning.empty() ? L"" : L"\n") + p.text(IDS_SWEEP_NO_ANSWER);
  }
}

// The problem and the warning in red.
INT_PTR on_color(HDC dc, HWND control) {
  int id = GetDlgCtrlID(control);
  // FALSE leaves the other controls their default colours.
  if (id != IDC_SWEEP_PROBLEM && id != IDC_SWEEP_WARNING) return FALSE;
  return problem_line_colour(dc);
}

void browse(Panel& p, HWND dialog) {
  wchar_t path[MAX_PATH] = L"";
  // The path already in the box is where the file dialog starts.
  GetDlgItemTextW(dialog, IDC_SWEEP_FILE, path, MAX_PATH);
  std::wstring filter = p.text(IDS_CSV_FILTER);
  // The file dialog wants its filter as strings each ended by a null, with one more null after the
  // last; the text resource has bars in their place.
  std::replace(filter.begin(), filter.end(), L'|', L'\0');
  filter += L'\0';
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = dialog;
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = path;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrDefExt = L"csv";
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  // When the user cancels, the box keeps its path.
  if (GetSaveFileNameW(&ofn)) SetDlgItemTextW(dialog, IDC_SWEEP_FILE, path);
}

void on_init(HWND dialog, Panel& p) {
  SweepSession& s = session_of(p);
  // Set first, since show_buttons does nothing without it.
  s.dialog = dialog;
  SetWindowTextW(dialog, p.text(IDS_SWEEP_TITLE).c_str());
  const std::pair<int, UINT> texts[] = {
      {IDC_SWEEP_OUTPUT_LABEL, IDS_SWEEP_OUTPUT}, {IDC_SWEEP_SHAPE_LABEL, IDS_SWEEP_SHAPE},
      {IDC_SWEEP_FROM_LABEL, IDS_SWEEP_FROM},     {IDC_SWEEP_TO_LABEL, IDS_SWEEP_TO},
      {IDC_SWEEP_STEP_LABEL, IDS_SWEEP_STEP},     {IDC_SWEEP_DWELL_LABEL, IDS_SWEEP_DWELL},
      {IDC_SWEEP_FILE_LABEL, IDS_SWEEP_FILE},     {IDC_SWEEP_START, IDS_SWEEP_START},
      {IDC_SWEEP_STOP, IDS_SWEEP_STOP},           {IDCANCEL, IDS_SWEEP_CLOSE}};
  for (auto [id, text] : texts) SetDlgItemTextW(dialog, id, p.text(text).c_str());
  for (int o = 0; o < kOutputCount; ++o) {
    wchar_t name[128] = L"";
    // The output's name is taken from the panel's own control, so the list shows what the main
    // window shows.
    GetWindowTextW(p.control(IDC_OUTPUT_NAME + o), name, 128);
    std::wstring item = std::to_wstring(o) + L": " + name;
    SendDlgItemMessageW(dialog, IDC_SWEEP_OUTPUT, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(item.c_str()));
  }
  for (UINT shape : {IDS_SWEEP_STAIRCASE, IDS_SWEEP_RAMP}) {
    SendDlgItemMessageW(dialog, IDC_SWEEP_SHAPE, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(p.text(shape).c_str()));
  }
  // Selected only once the entries are in. They were added in order from 0, so the position in the
  // list is the output's number.
  SendDlgItemMessageW(dialog, IDC_SWEEP_OUTPUT, CB_SETCURSEL, s.output, 0);
  SendDlgItemMessageW(dialog, IDC_SWEEP_SHAPE, CB_SETCURSEL, s.shape, 0);
  const std::pair<int, const std::wstring*> boxes[] = {{IDC_SWEEP_FROM, &s.from},
                                                       {IDC_SWEEP_TO, &s.to},
                                                       {IDC_SWEEP_STEP, &s.step},
                                                       {IDC_SWEEP_DWELL, &s.dwell},
                                                       {IDC_SWEEP_FILE, &s.path}};
  for (auto [id, text] : boxes) SetDlgItemTextW(dialog, id, text->c_str());
  show_plan(dialog, p);
  SetDlgItemTextW(dialog, IDC_SWEEP_PROGRESS, s.progress.c_str());
  SetDlgItemTextW(dialog, IDC_SWEEP_WARNING, s.warning.c_str());
  // Comes last, as it also places the focus. Opened during a sweep, the dialog shows Stop enabled
  // and the plan greyed.
  show_buttons(s);
}

void on_dialog_command(HWND dialog, Panel& p, int id, int code) {
  SweepSession& s = session_of(p);
  // Changes are told by their notification code before any identifier is looked at, so one test
  // serves all the boxes and both lists.
  if (code == EN_CHANGE || code == CBN_SELCHANGE) {
    show_plan(dialog, p);
  } else if (id == IDC_SWEEP_START && !s.running) {
    start(p, dialog, s);
  } else if (id == IDC_SWEEP_STOP && s.running) {
    // Only asks: the session keeps running, and Start stays disabled, until on_sweep_end.
    p.worker->stop_sweep();
  } else if (id == IDC_SWEEP_BROWSE) {
    browse(p, dialog);
  } else if (id == IDCANCEL) {
    // The sweep goes on: the status line follows it, and the dialog shows it when opened.
    if (!s.running) keep_typed(dialog, s);
    // Cleared before the dialog goes, so that later reports do not write to a window that no
    // longer exists.
    s.dialog = nullptr;
    EndDialog(dialog, IDCANCEL);
  }
}

INT_PTR CALLBACK sweep_procedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, l);
    on_init(dialog, *reinterpret_cast<Panel*>(l));
    return FALSE;  // the focus is where show_buttons put it
  }
  auto* p = reinterpret_cast<Panel*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Some messages come before WM_INITDIALOG has stored the panel, and they get the default
  // handling.
  if (p == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      on_dialog_command(dialog, *p, LOWORD(w), HIWORD(w));
      return TRUE;
    case WM_CTLCOLORSTATIC:
      return on_color(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
  }
  return FALSE;
}

}  // namespace

// To be called once the bar has its other menus, as the place is counted from its end. The bar
// owns the popup and destroys it with itself.
void add_sweep_menu(Panel& p, HMENU bar) {
  HMENU outputs = CreatePopupMenu();
  AppendMenuW(outputs, MF_STRING, IDM_SWEEP, p.text(IDS_MENU_SWEEP).c_str());
  AppendMenuW(outputs, MF_STRING, IDM_SWEEP_STOP, p.text(IDS_MENU_SWEEP_STOP).c_str());
  // Goes in just before the last menu: with 3 on the bar it takes position 2. An empty bar gives
  // position 0.
  int count = GetMenuItemCount(bar);
  InsertMenuW(bar, count > 0 ? count - 1 : 0, MF_BYPOSITION | MF_POPUP,
              reinterpret_cast<UINT_PTR>(outputs), p.text(IDS_MENU_OUTPUTS).c_str());
}

bool on_sweep_command(Panel& p, int id) {
  if (id == IDM_SWEEP) {
    // Does not return until the dialog is closed. Its own message loop serves the panel's windows
    // in the meantime.
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SWEEP), p.window,
                    sweep_procedure, reinterpret_cast<LPARAM>(&p));
    return true;
  }
  if (id == IDM_SWEEP_STOP) {
    // When no sweep was ever run, this makes an empty session, which is not running, and nothing
    // is stopped.
    if (session_of(p).running) p.worker->stop_sweep();
    return true;
  }
  return false;
}

void on_sweep_step(Panel& p, std::unique_ptr<SweepStepReport> r) {
  SweepSession& s = session_of(p);
  // A report that arrives after the sweep was ended, as by sweep_library_going, is dropped: its
  // record is closed and its output unlocked.
  if (!s.running) return;
  if (s.record != nullptr) {
    bool unanswered = false;
    std::string row = row_of(s, *r, unanswered);
    if (unanswered) s.unanswered = true;
    // A row that cannot be written ends the sweep; the rows before it stay whole.
    if (!write_row(s, row)) p.worker->stop_sweep();
  }
  // Shown, and the read-back checked below, even when the row could not be written, as the level
  // was set all the same.
  s.progress =
      format_text(p.text(IDS_SWEEP_RUNNING),
                  {std::to_wstring(s.plan.output), std::to_wstring(r->level_number),
                   std::to_wstring(r->levels), volts_text(r->level), volts_text(r->read_back)});
  warn(p, s, *r, check_read_back(r->level, r->answered, r->read_back));
  show_lines(p, s);
}

void on_sweep_end(Panel& p, std::unique_ptr<SweepEndReport> r) {
  SweepSession& s = session_of(p);
  if (!s.running) return;
  s.running = false;
  close_record(s);
  const std::wstring output = std::to_wstring(r->output);
  // Tested first: a failed write stops the sweep, and would otherwise be told as an ordinary stop.
  if (!s.write_failed.empty()) {
    s.progress = format_text(p.text(IDS_SWEEP_WRITE_FAILED), {s.path, s.write_failed});
  } else if (r->levels_set == 0) {
    s.progress = format_text(p.text(IDS_SWEEP_NOT_SET), {output});
  } else if (r->finished) {
    s.progress = format_text(p.text(IDS_SWEEP_DONE), {output, std::to_wstring(r->levels_read),
                                                      s.path, volts_text(r->held)});
  } else {
    s.progress = format_text(p.text(IDS_SWEEP_STOPPED),
                             {output, std::to_wstring(r->levels_read), std::to_wstring(r->levels),
                              s.path, volts_text(r->held)});
  }
  // The other messages that follow a level set already give the volts held; the one for a failed
  // write does not, so they are added on a line of their own.
  if (!s.write_failed.empty() && r->levels_set > 0) {
    s.progress += L"\n" + format_text(p.text(IDS_SWEEP_HELD), {output, volts_text(r->held)});
  }
  if (s.differed > 0) {
    s.progress += L"\n" + format_text(p.text(IDS_SWEEP_DIFFERED), {std::to_wstring(s.differed)});
  }
  // The controls come back on every outcome, for the output the report names.
  enable_output(p, r->output, true);
  show_lines(p, s);
  show_buttons(s);
}

void sweep_library_going(Panel& p) {
  // Looks at the panel's pointer directly, so that no session is made just to find that nothing
  // runs.
  if (!p.sweep || !p.sweep->running) return;
  SweepSession& s = *p.sweep;
  // From here on_sweep_step and on_sweep_end ignore the worker's reports, so all that the end
  // would do to the record and the controls is done here.
  s.running = false;
  close_record(s);
  s.progress = format_text(p.text(IDS_SWEEP_LIBRARY_GONE), {s.path});
  // No report is at hand, so the output comes from the plan that start kept.
  enable_output(p, s.plan.output, true);
  show_lines(p, s);
  show_buttons(s);
}

}  // namespace esao::panel

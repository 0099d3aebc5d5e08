/*
 * Writes records of readings to CSV files and runs the dialog that plans them. The dialog turns
 * what was typed into a RecordPlan and hands it to begin_record, which opens the file, fills
 * p.record_run and writes the header. From then on write_scheduled_row asks the schedule what to
 * do with a reading, and check_record_time moves the same schedule on when none comes. A record
 * ends through end_record, which closes the file and leaves p.recording null, the sign both
 * begin_record and check_record_time test for.
 */
#include "panel/timed_record_window.h"

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <string>

#include "panel/controls.h"
#include "panel/panel_clock.h"
#include "panel/panel_files.h"
#include "panel/panel_state.h"
#include "panel/readings.h"
#include "panel/resource.h"
#include "panel/texts.h"
#include "panel/units.h"
#include "program_support/inputs.h"
#include "program_support/text_layout.h"
#include "program_support/watch_csv.h"
#include "program_support/windows_text.h"

namespace esao::panel {
namespace {

// ---- the record's files ----------------------------------------------------------------

std::wstring file_path(const Panel& p) {
  return numbered_path(p.recording_path, p.record_run.file_number);
}

// The record ended by a file that cannot be written: the status line and a box say where and
// why (as the write left it: a full disk is Windows error 112).
void stop_on_error(Panel& p, const std::wstring& path) {
  // Read before anything else, as later calls may overwrite it. The callers set it to 0 before
  // their write or open, so a value other than 0 comes from that step; with 0 the C library's
  // errno gives the reason.
  DWORD error = GetLastError();
  std::wstring why = error != 0 ? wide(program_support::windows_error_text(error))
                                : std::wstring(_wcserror(errno));
  std::wstring stopped = format_text(p.text(IDS_RECORDING_STOPPED), {path, why});
  // The record ends before the box opens: the box runs its own message loop, and a timer message
  // handled there must find p.recording null, not the file that failed.
  end_record(p, stopped);
  MessageBoxW(p.window, stopped.c_str(), p.text(IDS_WINDOW_TITLE).c_str(), MB_OK | MB_ICONERROR);
}

// `text` at the end of the open file, on the disk at once; false once the record has ended
// for want of room.
bool write_text(Panel& p, const std::string& text) {
  SetLastError(0);
  // The flush is part of the test because fwrite may only fill the buffer; a full disk can show
  // first when the buffer goes out.
  if (std::fwrite(text.data(), 1, text.size(), p.recording) != text.size() ||
      std::fflush(p.recording) != 0) {
    stop_on_error(p, file_path(p));
    return false;
  }
  // Counts the header as well as the rows, since both are written here; the schedule gets this sum
  // when it decides on a new file.
  p.record_run.file_bytes += text.size();
  return true;
}

// The record's next file, with the header again; false once the record has ended for want
// of one.
bool next_file(Panel& p) {
  std::fclose(p.recording);
  p.recording = nullptr;
  // Raised before file_path is called, so that the path is the new file's and an error names that
  // one.
  ++p.record_run.file_number;
  const std::wstring path = file_path(p);
  SetLastError(0);
  // Binary mode keeps the line ends as the text has them; a file already at this path is emptied.
  p.recording = _wfopen(path.c_str(), L"wb");
  if (p.recording == nullptr) {
    stop_on_error(p, path);
    return false;
  }
  // Set to 0 before the header is written, so the header's bytes count towards the new file's
  // size.
  p.record_run.file_bytes = 0;
  if (!write_text(p, p.record_run.header)) return false;
  set_text(p, IDC_STATUS, format_text(p.text(IDS_STATUS_RECORDING), {path}));
  return true;
}

// A local time as the status line shows it: "2031-01-31 14:30:00".
std::wstring shown_time(int64_t ticks) {
  // Takes characters 0 to 9 (the date) and 11 to 18 (the time), with a space in place of character
  // 10. The offset passed is 0 because whatever follows the seconds is cut off.
  std::string stamp = record_timestamp(ticks, 0);
  return wide(stamp.substr(0, 10) + " " + stamp.substr(11, 8));
}

// The record done as its plan said: how many rows it wrote, and where.
void finish(Panel& p) {
  // A reference is enough: end_record leaves record_run as it is, and the text is complete before
  // it is called.
  const RecordRun& run = p.record_run;
  const std::wstring rows = std::to_wstring(run.schedule.rows());
  std::wstring said =
      run.file_number == 1
          ? format_text(p.text(IDS_STATUS_RECORDED), {rows, p.recording_path})
          : format_text(p.text(IDS_STATUS_RECORDED_FILES),
                        {rows, std::to_wstring(run.file_number), p.recording_path, file_path(p)});
  end_record(p, said);
}

// ---- the dialog ------------------------------------------------------------------------

// What was typed last, offered again (one window a process).
PlanTexts last_typed;
std::wstring last_path;
// The unit's place in the list, kept beside last_typed because that holds the unit as seconds, not
// as a place.
int last_stop_unit = 0;

// Seconds in each unit, in the same order as kStopUnitTexts: place 2 is hours, 3600 seconds. A
// unit added to one must be added to the other, and to the 4 in typed_plan.
constexpr double kStopUnits[] = {1, 60, 3600, 86'400};
constexpr UINT kStopUnitTexts[] = {IDS_TR_SECONDS, IDS_TR_MINUTES, IDS_TR_HOURS, IDS_TR_DAYS};

// What the dialog works on: p and its address go in, and take_plan fills plan and path. They are
// to be used only after IDOK, since a refused plan may have passed through read_plan.
struct TimedDialog {
  Panel* p;
  RecordPlan plan;
  std::wstring path;
};

// Reads at most MAX_PATH characters; longer text is cut there. An empty box gives an empty string.
std::wstring box_text(HWND dialog, int id) {
  wchar_t text[MAX_PATH + 1] = L"";
  GetDlgItemTextW(dialog, id, text, MAX_PATH + 1);
  return text;
}

// The place of the list's chosen item; with nothing chosen the list answers a negative number,
// read here as the first item.
int chosen(HWND dialog, int id) {
  LRESULT i = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
  return i < 0 ? 0 : static_cast<int>(i);
}

void fill_list(HWND dialog, int id, const std::vector<std::wstring>& items, int selected) {
  for (const std::wstring& item : items) {
    SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  // Setting the choice from code sends no CBN_SELCHANGE, which is why on_init calls enable_boxes
  // itself at its end.
  SendDlgItemMessageW(dialog, id, CB_SETCURSEL, selected, 0);
}

// The boxes that a choice makes meaningful, the others greyed.
void enable_boxes(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, IDC_TR_START_AT), chosen(dialog, IDC_TR_START) == 1);
  const int stop = chosen(dialog, IDC_TR_STOP);
  // Places 1 (after a time) and 2 (after a number of rows) both need a value, but only a time has
  // a unit.
  EnableWindow(GetDlgItem(dialog, IDC_TR_STOP_VALUE), stop != 0);
  EnableWindow(GetDlgItem(dialog, IDC_TR_STOP_UNIT), stop == 1);
  EnableWindow(GetDlgItem(dialog, IDC_TR_SIZE), chosen(dialog, IDC_TR_SPLIT) == 2);
}

void on_init(HWND dialog, const TimedDialog& d) {
  const Panel& p = *d.p;
  SetWindowTextW(dialog, p.text(IDS_TR_TITLE).c_str());
  const std::pair<int, UINT> texts[] = {{IDC_TR_FILE_LABEL, IDS_TR_FILE},
                                        {IDC_TR_BROWSE, IDS_TR_BROWSE},
                                        {IDC_TR_START_LABEL, IDS_TR_START},
                                        {IDC_TR_START_HINT, IDS_TR_START_HINT},
                                        {IDC_TR_STOP_LABEL, IDS_TR_STOP},
                                        {IDC_TR_EVERY_LABEL, IDS_TR_EVERY},
                                        {IDC_TR_SPLIT_LABEL, IDS_TR_SPLIT},
                                        {IDC_TR_SIZE_UNIT, IDS_TR_MEGABYTES},
                                        {IDC_TR_NOTE, IDS_TR_NOTE},
                                        {IDOK, IDS_TR_RECORD},
                                        {IDCANCEL, IDS_CANCEL}};
  for (auto [id, text] : texts) SetDlgItemTextW(dialog, id, p.text(text).c_str());
  const PlanTexts& t = last_typed;
  fill_list(dialog, IDC_TR_START, {p.text(IDS_TR_START_NOW), p.text(IDS_TR_START_AT)},
            t.at_time ? 1 : 0);
  // The items stand in the order of RecordPlan::Stop's values: the enum is cast to a place here
  // and typed_plan casts the place back. The split list below depends on RecordPlan::Split in the
  // same way.
  fill_list(dialog, IDC_TR_STOP,
            {p.text(IDS_TR_STOP_NEVER), p.text(IDS_TR_STOP_AFTER), p.text(IDS_TR_STOP_ROWS)},
            static_cast<int>(t.stop));
  std::vector<std::wstring> units;
  for (UINT text : kStopUnitTexts) units.push_back(p.text(text));
  fill_list(dialog, IDC_TR_STOP_UNIT, units, last_stop_unit);
  std::vector<std::wstring> intervals;
  int interval = 0;
  for (size_t i = 0; i < kRowIntervalCount; ++i) {
    const double s = kRowIntervals[i];
    // 0 stands for every reading; below 60 the text is in seconds, from 60 on in minutes, so 120
    // would be shown as 2.
    intervals.push_back(s == 0 ? p.text(IDS_TR_EVERY_READING)
                        : s < 60
                            ? format_text(p.text(IDS_TR_EVERY_SECONDS), {number(s, "%g")})
                            : format_text(p.text(IDS_TR_EVERY_MINUTES), {number(s / 60, "%g")}));
    // Exact comparison works because typed_plan copies the interval from this same table; a value
    // not found leaves the first item chosen.
    if (s == t.interval) interval = static_cast<int>(i);
  }
  fill_list(dialog, IDC_TR_EVERY, intervals, interval);
  fill_list(dialog, IDC_TR_SPLIT,
            {p.text(IDS_TR_SPLIT_NEVER), p.text(IDS_TR_SPLIT_DAY), p.text(IDS_TR_SPLIT_SIZE)},
            static_cast<int>(t.split));
  SetDlgItemTextW(dialog, IDC_TR_FILE, last_path.c_str());
  SetDlgItemTextW(dialog, IDC_TR_START_AT, wide(t.start_text).c_str());
  SetDlgItemTextW(dialog, IDC_TR_STOP_VALUE, wide(t.stop_text).c_str());
  SetDlgItemTextW(dialog, IDC_TR_SIZE, wide(t.size_text).c_str());
  enable_boxes(dialog);
}

// Gathers the dialog's state without judging it: numbers and times stay as text for read_plan to
// check, and so that they can be offered again just as typed.
PlanTexts typed_plan(HWND dialog) {
  using program_support::utf8_of_wide;
  PlanTexts t;
  t.at_time = chosen(dialog, IDC_TR_START) == 1;
  t.start_text = utf8_of_wide(box_text(dialog, IDC_TR_START_AT));
  t.stop = static_cast<RecordPlan::Stop>(chosen(dialog, IDC_TR_STOP));
  t.stop_text = utf8_of_wide(box_text(dialog, IDC_TR_STOP_VALUE));
  // The remainder keeps the place inside the table, as it does for the intervals below.
  t.stop_unit_seconds = kStopUnits[chosen(dialog, IDC_TR_STOP_UNIT) % 4];
  t.interval = kRowIntervals[chosen(dialog, IDC_TR_EVERY) % kRowIntervalCount];
  t.split = static_cast<RecordPlan::Split>(chosen(dialog, IDC_TR_SPLIT));
  t.size_text = utf8_of_wide(box_text(dialog, IDC_TR_SIZE));
  return t;
}

// What is wrong with the plan typed, in the user's words, and the box to put right.
std::wstring problem_text(const Panel& p, HWND dialog, const PlanCheck& check, int& box) {
  auto typed = [&](int id) { return box_text(dialog, id); };
  // A problem sets box before its text is made, as the text quotes what that box holds. With
  // kNone, box keeps the caller's value.
  switch (check.problem) {
    case PlanProblem::kStartNotATime:
      box = IDC_TR_START_AT;
      return format_text(p.text(IDS_TR_START_NOT_A_TIME), {typed(box)});
    case PlanProblem::kStartPast:
      box = IDC_TR_START_AT;
      return format_text(p.text(IDS_TR_START_PAST), {typed(box)});
    case PlanProblem::kStopNotANumber:
      box = IDC_TR_STOP_VALUE;
      return format_text(p.text(IDS_TR_STOP_NOT_A_NUMBER), {typed(box)});
    case PlanProblem::kStopTooLong:
      box = IDC_TR_STOP_VALUE;
      return format_text(p.text(IDS_TR_STOP_TOO_LONG), {typed(box)});
    case PlanProblem::kSizeNotANumber:
      box = IDC_TR_SIZE;
      return format_text(p.text(IDS_TR_SIZE_NOT_A_NUMBER), {typed(box)});
    case PlanProblem::kSizeTooSmall:
      box = IDC_TR_SIZE;
      // The limit is shown in megabytes of a million bytes, hence the division by 1e6.
      return format_text(p.text(IDS_TR_SIZE_TOO_SMALL),
                         {typed(box), number(kSmallestSplitBytes / 1e6, "%g")});
    case PlanProblem::kNone:
      break;
  }
  return L"";
}

// The plan as typed, or the first thing wrong with it said in the dialog (which stays).
bool take_plan(HWND dialog, TimedDialog& d) {
  const Panel& p = *d.p;
  PlanTexts typed = typed_plan(dialog);
  PlanCheck check = read_plan(typed, local_ticks_now(), d.plan);
  std::wstring path = box_text(dialog, IDC_TR_FILE);
  while (!path.empty() && path.back() == L' ') path.pop_back();
  // The file box is the one to put right unless problem_text picks another. A missing path is told
  // only when the plan itself has no problem, so one problem is shown at a time.
  int box = IDC_TR_FILE;
  std::wstring problem = check.ok() ? L"" : problem_text(p, dialog, check, box);
  if (problem.empty() && path.empty()) problem = p.text(IDS_TR_NO_FILE);
  if (!problem.empty()) {
    say_problem(dialog, IDC_TR_PROBLEM, box, problem);
    return false;
  }
  d.path = path;
  // Reached only by an accepted plan, so a refused or cancelled dialog does not change what is
  // offered next time.
  last_typed = typed;
  last_path = path;
  last_stop_unit = chosen(dialog, IDC_TR_STOP_UNIT);
  return true;
}

// The dialog's messages. The TimedDialog's address arrives with WM_INITDIALOG and is kept in
// DWLP_USER for the later ones.
INT_PTR CALLBACK timed_procedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, l);
    on_init(dialog, *reinterpret_cast<TimedDialog*>(l));
    return TRUE;
  }
  auto* d = reinterpret_cast<TimedDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Some messages come before WM_INITDIALOG, when no address has been stored yet.
  if (d == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(w);
      if (HIWORD(w) == CBN_SELCHANGE) {
        enable_boxes(dialog);
        return TRUE;
      }
      if (id == IDC_TR_BROWSE) {
        std::wstring path = ask_file(*d->p, true, IDS_CSV_FILTER, L"csv", dialog);
        // An empty path from the file dialog leaves the box as it was.
        if (!path.empty()) SetDlgItemTextW(dialog, IDC_TR_FILE, path.c_str());
        return TRUE;
      }
      if (id == IDOK) {
        // The dialog closes only on a plan that was taken; otherwise it stays open with the
        // problem shown.
        if (take_plan(dialog, *d)) EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(l)) == IDC_TR_PROBLEM) {
        // For this message a dialog procedure returns the brush itself, not TRUE with a result
        // stored aside.
        return problem_line_colour(reinterpret_cast<HDC>(w));
      }
      break;
  }
  return FALSE;
}

void open_timed_record_dialog(Panel& p) {
  // Lives on this stack frame, which is enough: DialogBoxParamW returns only when the dialog has
  // closed.
  TimedDialog d{&p, {}, {}};
  INT_PTR chosen = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_TIMED_RECORD),
                                   p.window, timed_procedure, reinterpret_cast<LPARAM>(&d));
  // A record being made is not ended by opening the dialog or cancelling it, only here, through
  // begin_record.
  if (chosen == IDOK) begin_record(p, d.path, d.plan);
}

}  // namespace

void add_record_menu_items(Panel& p, HMENU file) {
  AppendMenuW(file, MF_STRING, IDM_TIMED_RECORD, p.text(IDS_MENU_TIMED_RECORD).c_str());
}

bool on_record_command(Panel& p, int id) {
  if (id != IDM_TIMED_RECORD) return false;
  open_timed_record_dialog(p);
  return true;
}

bool begin_record(Panel& p, const std::wstring& path, const RecordPlan& plan) {
  // Ended before the open, so the same path can be written again and the old file is closed before
  // p.recording is replaced. If the open then fails, no record is left running.
  if (p.recording != nullptr) end_record(p, L"");
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) {
    MessageBoxW(p.window, format_text(p.text(IDS_CANNOT_WRITE), {path}).c_str(),
                p.text(IDS_WINDOW_TITLE).c_str(), MB_OK | MB_ICONERROR);
    return false;
  }
  // The watch's CSV as a spreadsheet of the user's language reads it: semicolons and
  // decimal commas where the decimal sign is a comma.
  wchar_t decimal[8] = L".";
  // If the call fails, decimal keeps its "." and the separator is a comma. A separator set in the
  // options goes before the locale's.
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  p.recording_layout = {};
  p.recording_layout.separator = p.options.separator != 0 ? p.options.separator
                                 : decimal[0] == L','     ? ';'
                                                          : ',';
  for (int i = 0; i < kInputCount; ++i) {
    if (ticked(p, IDC_INPUT_SHOW + i)) p.recording_layout.inputs.push_back(i);
  }
  // With no input ticked the record holds all of them, not a file without readings.
  if (p.recording_layout.inputs.empty()) {
    for (int i = 0; i < kInputCount; ++i) p.recording_layout.inputs.push_back(i);
  }
  // The inputs' units, as they are now, in columns after the volts; then the record's own.
  p.recording_scales = p.scales;
  RecordRun run;
  run.schedule = RecordSchedule(plan);
  // The order of the cells is the inputs, their units, then the record's own; a row must be built
  // in the same order. The text is kept in the run because next_file writes it again.
  run.header = with_cells(with_cells(program_support::csv_header(p.recording_layout),
                                     unit_header_cells(p.recording_layout, p.recording_scales)),
                          log_header_cells(p.recording_layout));
  // At once: from now, whenever the first reading comes.
  const int64_t now = local_ticks_now();
  run.schedule.on_time(clock_seconds(now), now);
  // The run, the file and the path are all in place before the header is written, since write_text
  // uses them, also to tell of a failure.
  p.record_run = std::move(run);
  p.recording = file;
  p.recording_path = path;
  // On failure the record has already been ended and the user told, so there is nothing to undo
  // here.
  if (!write_text(p, p.record_run.header)) return false;
  set_text(p, IDC_RECORD, p.text(IDS_STOP_RECORD));
  set_text(p, IDC_STATUS,
           plan.at_time
               ? format_text(p.text(IDS_STATUS_RECORD_WAITING), {path, shown_time(plan.start)})
               : format_text(p.text(IDS_STATUS_RECORDING), {path}));
  return true;
}

// Passes the reading's time both as clock seconds and as local ticks, the pair that on_reading
// gets in write_scheduled_row, so both follow the same schedule.
double record_seconds(const Panel& p, const Reading& reading) {
  return p.record_run.schedule.record_seconds(clock_seconds(reading.local_ticks),
                                              reading.local_ticks);
}

// To be called only while a record is being made, as the file is used without a test. The row is
// completed first, then the schedule decides, then it is written.
void write_scheduled_row(Panel& p, const Reading& reading, std::string row) {
  RecordRun& run = p.record_run;
  LogRow log;
  log.timestamp = record_timestamp(reading.local_ticks, local_offset_minutes());
  for (int o = 0; o < kRecordOutputs; ++o) log.output_volts[o] = reading.output_volts[o];
  for (int r = 0; r < kRecordRelays; ++r) log.relays[r] = reading.relays[r];
  bool answered[kInputCount];
  for (int i = 0; i < kInputCount; ++i) {
    answered[i] = !looks_unplugged(reading.points[i], reading.codes[i]);
  }
  // What the row would tell, kept only if the row is written.
  PlugEvents plugs = run.plugs;
  // Works on the copy: if the schedule skips this reading, run.plugs stays as it was, and a plug
  // change is still there to tell in the next row written.
  plugs.on_row(answered, log.events);
  if (!p.triggers.events.empty()) log.events.push_back(p.triggers.events);
  // All cells are added before the schedule is asked, because it is given the row's full size
  // along with the bytes already in the file.
  row = with_cells(std::move(row), log_row_cells(p.recording_layout, log));
  const double seconds = clock_seconds(reading.local_ticks);
  // Read before on_reading, which may itself begin the record; the status line changes from
  // waiting only on that first row.
  const bool begun = run.schedule.begun();
  switch (run.schedule.on_reading(seconds, reading.local_ticks, row.size(), run.file_bytes)) {
    case RecordSchedule::Action::kWait:
    case RecordSchedule::Action::kSkip:
      return;
    case RecordSchedule::Action::kEnd:
      // The record ends without this row.
      finish(p);
      return;
    case RecordSchedule::Action::kNewFile:
      // The row goes on into the new file, after its header. If that file failed, the record has
      // already ended.
      if (!next_file(p)) return;
      break;
    case RecordSchedule::Action::kWrite:
      if (!begun)
        set_text(p, IDC_STATUS, format_text(p.text(IDS_STATUS_RECORDING), {file_path(p)}));
      break;
  }
  if (!write_text(p, row)) return;
  run.plugs = plugs;
  // Asked again after the row, so a plan this row completes ends now and does not wait for another
  // reading.
  if (run.schedule.over(seconds)) finish(p);
}

// Can be called with no file open; the button and the status line are then still set. record_run
// is kept until the next begin_record.
void end_record(Panel& p, const std::wstring& status) {
  if (p.recording != nullptr) std::fclose(p.recording);
  p.recording = nullptr;
  set_text(p, IDC_RECORD, p.text(IDS_RECORD));
  set_text(p, IDC_STATUS, status.empty() ? p.text(IDS_STATUS_READY) : status);
}

void check_record_time(Panel& p) {
  if (p.recording == nullptr) return;
  RecordSchedule& schedule = p.record_run.schedule;
  const int64_t now = local_ticks_now();
  // Compared with the state after on_time, so the status line changes once, when a planned start
  // is reached.
  const bool begun = schedule.begun();
  schedule.on_time(clock_seconds(now), now);
  if (!begun && schedule.begun()) {
    set_text(p, IDC_STATUS, format_text(p.text(IDS_STATUS_RECORDING), {file_path(p)}));
  }
  if (schedule.over(clock_seconds(now))) finish(p);
}

}  // namespace esao::panel

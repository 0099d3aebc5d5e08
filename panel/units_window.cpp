/*
 * Lets the user show an input in a quantity and unit of their own instead of volts.
 * on_units_command runs a modal dialog on a copy of the input's scale; only OK or the volts button
 * brings that copy into the panel, after which the menu, the settings, the rows and the chart are
 * brought up to date. add_units_menu makes the menu that name_units_menu renames, so it has to run
 * first. The dialog's live value and the rows both depend on the panel's last reading.
 */
#include "panel/units_window.h"

#include <string>

#include "panel/controls.h"
#include "panel/panel_state.h"
#include "panel/readings.h"
#include "panel/resource.h"
#include "panel/settings.h"
#include "panel/texts.h"
#include "panel/units.h"
#include "program_support/inputs.h"
#include "program_support/text_layout.h"
#include "program_support/windows_text.h"

namespace esao::panel {
namespace {

using program_support::kInputLabels;

std::wstring label_of(int input) { return wide(kInputLabels[input]); }

// Takes at most 255 characters, the buffer's size less the terminator; longer text is cut there,
// and an empty box gives an empty string.
std::wstring box_text(HWND dialog, int id) {
  wchar_t text[256] = L"";
  GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

// A box's label as a message names it: "Quantity", "a" (without its mnemonic and colon).
std::wstring field_name(const Panel& p, UINT label_id) {
  std::wstring name;
  for (wchar_t c : p.text(label_id)) {
    if (c != L'&' && c != L':') name += c;
  }
  while (!name.empty() && name.back() == L' ') name.pop_back();
  return name;
}

// What the dialog works on while open. It lives on the stack of on_units_command, which the modal
// call keeps waiting until the dialog ends, so the pointer stored in the window stays valid.
struct UnitsDialog {
  Panel* p;
  int input;
  InputScale scale;
  bool problem = false;  // the problem line is showing one (drawn in red)
};

// Gives the four boxes to read_scale as UTF-8; the result tells which box failed and why, and is
// ok() when scale can be used.
ScaleCheck read_boxes(HWND dialog, InputScale& scale) {
  using program_support::utf8_of_wide;
  return read_scale(utf8_of_wide(box_text(dialog, IDC_UNITS_QUANTITY)),
                    utf8_of_wide(box_text(dialog, IDC_UNITS_UNIT)),
                    utf8_of_wide(box_text(dialog, IDC_UNITS_A)),
                    utf8_of_wide(box_text(dialog, IDC_UNITS_B)), scale);
}

// The message for a failed check: the field gives the label and the box to quote from, the problem
// gives the sentence. Zero and missing have sentences of their own that take neither.
std::wstring problem_text(const Panel& p, HWND dialog, const ScaleCheck& check) {
  UINT label = 0, box = 0;
  switch (check.field) {
    case ScaleField::kQuantity:
      label = IDS_UNITS_QUANTITY, box = IDC_UNITS_QUANTITY;
      break;
    case ScaleField::kUnit:
      label = IDS_UNITS_UNIT, box = IDC_UNITS_UNIT;
      break;
    case ScaleField::kA:
      label = IDS_UNITS_A, box = IDC_UNITS_A;
      break;
    case ScaleField::kB:
      label = IDS_UNITS_B, box = IDC_UNITS_B;
      break;
    case ScaleField::kNone:
      return L"";
  }
  const std::wstring name = field_name(p, label), typed = box_text(dialog, box);
  switch (check.problem) {
    case ScaleProblem::kNotANumber:
      return format_text(p.text(IDS_SCALE_NOT_A_NUMBER), {name, typed});
    case ScaleProblem::kOutOfRange:
      return format_text(p.text(IDS_SCALE_OUT_OF_RANGE), {name, typed});
    case ScaleProblem::kZero:
      return p.text(IDS_SCALE_ZERO);
    case ScaleProblem::kMissing:
      return p.text(IDS_SCALE_MISSING);
    case ScaleProblem::kCharacter:
      return format_text(p.text(IDS_SCALE_CHARACTER), {name});
    case ScaleProblem::kTooLong:
      return format_text(p.text(IDS_SCALE_TOO_LONG), {name});
    case ScaleProblem::kNone:
      break;
  }
  return L"";
}

int box_of(ScaleField field) {
  switch (field) {
    case ScaleField::kQuantity:
      return IDC_UNITS_QUANTITY;
    case ScaleField::kUnit:
      return IDC_UNITS_UNIT;
    case ScaleField::kA:
      return IDC_UNITS_A;
    case ScaleField::kB:
      return IDC_UNITS_B;
    case ScaleField::kNone:
      break;
  }
  return IDC_UNITS_QUANTITY;
}

// What the input reads now in the unit typed (nothing while what is typed is not a scale).
void show_now(HWND dialog, const UnitsDialog& d) {
  const Panel& p = *d.p;
  // Read into a local, so that typing never touches the dialog's scale before OK.
  InputScale typed;
  std::wstring now;
  const Reading& last = p.last;
  bool answered = !looks_unplugged(last.points[d.input], last.codes[d.input]);
  // The last reading counts only once a library is loaded and a reading shown, and an unplugged
  // input has no value to convert; otherwise the empty text below wipes what an earlier keystroke
  // left.
  if (p.loaded && p.reading_shown && answered && read_boxes(dialog, typed).ok()) {
    now =
        format_text(p.text(IDS_UNITS_NOW), {number(last.volts[d.input], "%+.4f V"),
                                            decimal_text(value_text(typed, last.volts[d.input]))});
  }
  SetDlgItemTextW(dialog, IDC_UNITS_NOW, now.c_str());
}

void on_init(HWND dialog, UnitsDialog& d) {
  const Panel& p = *d.p;
  SetWindowTextW(dialog, format_text(p.text(IDS_UNITS_TITLE), {label_of(d.input)}).c_str());
  wchar_t name[256] = L"";
  GetWindowTextW(p.control(IDC_INPUT_NAME + d.input), name, 256);
  SetDlgItemTextW(dialog, IDC_UNITS_INPUT,
                  format_text(p.text(IDS_UNITS_INPUT), {label_of(d.input), name}).c_str());
  const std::pair<int, UINT> texts[] = {{IDC_UNITS_QUANTITY_LABEL, IDS_UNITS_QUANTITY},
                                        {IDC_UNITS_UNIT_LABEL, IDS_UNITS_UNIT},
                                        {IDC_UNITS_FORMULA, IDS_UNITS_FORMULA},
                                        {IDC_UNITS_A_LABEL, IDS_UNITS_A},
                                        {IDC_UNITS_B_LABEL, IDS_UNITS_B},
                                        {IDOK, IDS_OK},
                                        {IDC_UNITS_VOLTS, IDS_UNITS_VOLTS},
                                        {IDCANCEL, IDS_CANCEL}};
  for (auto [id, text] : texts) SetDlgItemTextW(dialog, id, p.text(text).c_str());
  const InputScale& s = d.scale;
  SetDlgItemTextW(dialog, IDC_UNITS_QUANTITY, wide(s.quantity).c_str());
  SetDlgItemTextW(dialog, IDC_UNITS_UNIT, wide(s.unit).c_str());
  // exact writes a number that reads back as the same double, so OK with nothing changed gives an
  // equal scale and on_units_command stops there.
  SetDlgItemTextW(dialog, IDC_UNITS_A, wide(program_support::exact(s.a)).c_str());
  SetDlgItemTextW(dialog, IDC_UNITS_B, wide(program_support::exact(s.b)).c_str());
  // Setting a box's text sends EN_CHANGE, so show_now may already have run on half-filled boxes;
  // this call sees all four.
  show_now(dialog, d);
}

INT_PTR CALLBACK units_procedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    // Stored before on_init, whose changes to the boxes send messages back here that need the
    // pointer.
    SetWindowLongPtrW(dialog, DWLP_USER, l);
    on_init(dialog, *reinterpret_cast<UnitsDialog*>(l));
    return TRUE;
  }
  auto* d = reinterpret_cast<UnitsDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Windows sends some messages, WM_SETFONT for one, before WM_INITDIALOG has stored the pointer.
  if (d == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(w);
      if (HIWORD(w) == EN_CHANGE) {
        show_now(dialog, *d);
        return TRUE;
      }
      if (id == IDOK) {
        // After a failed read the dialog stays open and d->scale is not used: a later OK reads it
        // afresh, the volts button replaces it and Cancel drops it.
        ScaleCheck check = read_boxes(dialog, d->scale);
        if (!check.ok()) {
          d->problem = true;
          say_problem(dialog, IDC_UNITS_PROBLEM, box_of(check.field),
                      problem_text(*d->p, dialog, check));
          return TRUE;
        }
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDC_UNITS_VOLTS) {
        d->scale = InputScale{};
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      // Esc and the window's close box arrive as this id too.
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(l)) == IDC_UNITS_PROBLEM) {
        // This message is one whose result, a brush, a dialog procedure returns directly rather
        // than through DWLP_MSGRESULT.
        return problem_line_colour(reinterpret_cast<HDC>(w));
      }
      break;
  }
  return FALSE;
}

std::wstring menu_text(const Panel& p, int input) {
  const InputScale& s = p.scales[input];
  return s.scaled() ? format_text(p.text(IDS_MENU_UNIT_OF),
                                  {label_of(input), wide(s.quantity), wide(s.unit)})
                    : format_text(p.text(IDS_MENU_UNIT_VOLTS), {label_of(input)});
}

HMENU units_menu = nullptr;  // the window's own, made once on the window's thread

}  // namespace

void add_units_menu(Panel& p, HMENU bar) {
  units_menu = CreatePopupMenu();
  for (int i = 0; i < kInputCount; ++i) {
    AppendMenuW(units_menu, MF_STRING, IDM_UNIT + i, menu_text(p, i).c_str());
  }
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(units_menu),
              p.text(IDS_MENU_UNITS).c_str());
}

void name_units_menu(Panel& p) {
  if (units_menu == nullptr) return;
  for (int i = 0; i < kInputCount; ++i) {
    // ModifyMenuW replaces the whole item, so its id is given again; without it the item would no
    // longer reach on_units_command.
    ModifyMenuW(units_menu, IDM_UNIT + i, MF_BYCOMMAND | MF_STRING, IDM_UNIT + i,
                menu_text(p, i).c_str());
  }
}

bool on_units_command(Panel& p, int id) {
  if (id < IDM_UNIT || id >= IDM_UNIT + kInputCount) return false;
  UnitsDialog d{&p, id - IDM_UNIT, p.scales[id - IDM_UNIT]};
  INT_PTR chosen = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UNITS), p.window,
                                   units_procedure, reinterpret_cast<LPARAM>(&d));
  // Cancel, a dialog that could not open and an unchanged scale all end here with true: the
  // command was this menu's, though there is nothing to save or redraw.
  if (chosen != IDOK || p.scales[d.input] == d.scale) return true;
  p.scales[d.input] = d.scale;
  name_units_menu(p);
  save_settings(p);
  if (p.loaded && p.reading_shown) show_values(p, p.last);
  const InputScale& s = d.scale;
  set_text(p, IDC_STATUS,
           s.scaled()
               ? format_text(p.text(IDS_STATUS_UNIT_SET), {label_of(d.input), wide(s.quantity),
                                                           wide(s.unit), wide(scale_formula(s))})
               : format_text(p.text(IDS_STATUS_UNIT_VOLTS), {label_of(d.input)}));
  InvalidateRect(p.chart, nullptr, FALSE);
  return true;
}

void show_values(Panel& p, const Reading& reading) {
  // show_now and on_units_command test this flag before they convert or show p.last.
  p.reading_shown = true;
  for (int i = 0; i < kInputCount; ++i) {
    const InputScale& scale = p.scales[i];
    bool answered = !looks_unplugged(reading.points[i], reading.codes[i]);
    set_text(p, IDC_INPUT_VALUE + i,
             scale.scaled() && answered ? decimal_text(value_text(scale, reading.volts[i])) : L"");
  }
}

}  // namespace esao::panel

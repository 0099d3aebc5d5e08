/*
 * Carries what the user does with an output's slider or volts box to the worker, and writes the
 * points, read-back and warning texts beside them. A control is found by adding the output's index
 * to the first id of its kind, so the ids of a kind must be consecutive and in output order. A
 * moving slider changes only its label; the end of its drag, or a number entered, reaches the
 * worker.
 */
#include "panel/output_controls.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "panel/readings.h"
#include "panel/resource.h"
#include "panel/texts.h"
#include "panel/worker.h"
#include "program_support/numbers.h"
#include "program_support/text_layout.h"
#include "program_support/windows_text.h"

namespace esao::panel {
namespace {

void set_output_points(Panel& p, int output) {
  int points =
      static_cast<int>(SendMessageW(p.control(IDC_OUTPUT_SLIDER + output), TBM_GETPOS, 0, 0));
  set_text(p, IDC_OUTPUT_POINTS + output,
           format_text(p.text(IDS_POINTS), {std::to_wstring(points)}));
  // Clears a warning left by an earlier entry in the volts box, which no longer describes the
  // value being set.
  set_text(p, IDC_OUTPUT_WARNING + output, L"");
  p.worker->set_points(output, points);
}

}  // namespace

void show_output(Panel& p, int output, double back_volts, int32_t back_points) {
  set_text(p, IDC_OUTPUT_BACK + output,
           format_text(p.text(IDS_READ_BACK), {decimal_text(program_support::exact(back_volts)),
                                               std::to_wstring(back_points)}));
}

void set_output_volts(Panel& p, int output) {
  wchar_t text[64];
  GetWindowTextW(p.control(IDC_OUTPUT_VOLTS + output), text, 64);
  std::string typed = program_support::utf8_of_wide(text);
  std::replace(typed.begin(), typed.end(), ',', '.');  // a decimal comma, as typed in French
  double volts = 0;
  // Text that is no number leaves the output as it was: the warning quotes it as typed, before the
  // comma was replaced.
  if (!program_support::read_double(typed, volts)) {
    set_text(p, IDC_OUTPUT_WARNING + output, format_text(p.text(IDS_WARN_NOT_NUMBER), {text}));
    return;
  }
  // The warning does not hold the value back, which still goes to the worker below. Volts inside
  // the span write an empty text, removing an earlier warning.
  set_text(p, IDC_OUTPUT_WARNING + output,
           volts_outside_span(output, volts)
               ? format_text(p.text(IDS_WARN_SPAN), {text, number(output_low_volts(output), "%g"),
                                                     number(output_high_volts(output), "%g")})
               : L"");
  p.worker->set_volts(output, volts);
}

// Enter in a volts box sets that output, as its Set button does.
bool enter_in_volts_box(Panel& p, const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
  for (int o = 0; o < kOutputCount; ++o) {
    if (message.hwnd == p.control(IDC_OUTPUT_VOLTS + o)) {
      set_output_volts(p, o);
      return true;
    }
  }
  return false;
}

void on_hscroll(Panel& p, HWND slider, int code) {
  int id = GetDlgCtrlID(slider);
  // An id outside the sliders' range would give an index that belongs to no output.
  if (id < IDC_OUTPUT_SLIDER || id >= IDC_OUTPUT_SLIDER + kOutputCount) return;
  int output = id - IDC_OUTPUT_SLIDER;
  int points = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
  set_text(p, IDC_OUTPUT_POINTS + output,
           format_text(p.text(IDS_POINTS), {std::to_wstring(points)}));
  // The output is set once the slider comes to rest, not at every pixel of a drag.
  if (code == TB_ENDTRACK) set_output_points(p, output);
}

}  // namespace esao::panel

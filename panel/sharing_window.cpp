/*
 * Turns the chart's current view into something to paste elsewhere: a table of its readings, or a
 * picture with a legend under it. Both copies go through put_on_clipboard, which hands a block of
 * global memory to the system, and both report the outcome in the status line. chart_picture draws
 * the picture and gives its bitmap to the caller; copy_view_picture then repacks it as a DIB.
 * Units come from the record's scales while a record is viewed and from the live ones otherwise,
 * so the table and the legend agree.
 */
#include "panel/sharing_window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "panel/chart_draw.h"
#include "panel/chart_window.h"
#include "panel/cursors_window.h"
#include "panel/panel_state.h"
#include "panel/readings.h"
#include "panel/resource.h"
#include "panel/texts.h"
#include "panel/view_table.h"
#include "program_support/inputs.h"
#include "program_support/windows_text.h"

namespace esao::panel {
namespace {

const InputScales& scales_shown(const Panel& p) {
  return p.viewing_record ? p.record_scales : p.scales;
}

// The clipboard may be held a moment by whoever reads it.
bool open_clipboard(HWND owner) {
  // Ten tries with 20 ms after each: the calling thread waits about a fifth of a second before
  // giving up.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(20);
  }
  return false;
}

bool put_on_clipboard(HWND owner, UINT format, const void* data, size_t size) {
  // The clipboard takes only movable global memory. The block is filled before the clipboard is
  // opened, so that it is held as briefly as possible.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) return false;
  void* at = GlobalLock(memory);
  std::memcpy(at, data, size);
  GlobalUnlock(memory);
  if (!open_clipboard(owner)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  const bool put = SetClipboardData(format, memory) != nullptr;
  // Once SetClipboardData succeeds the system owns the block and it must not be freed here; on a
  // failure it is still ours.
  if (!put) GlobalFree(memory);
  CloseClipboard();
  return put;
}

void say_copied(Panel& p, bool copied, const std::wstring& what) {
  set_text(p, IDC_STATUS,
           copied ? what
                  : format_text(p.text(IDS_CANNOT_COPY),
                                {wide(program_support::windows_error_text(GetLastError()))}));
}

// A line of the legend: the trace's colour and what it shows.
struct LegendLine {
  COLORREF colour;
  std::wstring text;
};

std::vector<LegendLine> legend_of(const Panel& p, const ChartView& view) {
  std::vector<LegendLine> lines;
  const InputScales& scales = scales_shown(p);
  for (const TraceView& trace : view.traces) {
    // The mask keeps the index within 0..7 for the tables below.
    const int input = trace.input & 7;
    const std::wstring label = wide(program_support::kInputLabels[input]);
    // The sensor the library names for the input ("A0 Thermomètre..." without its label):
    // live only, and while it answers.
    std::wstring sensor;
    if (!p.viewing_record && p.reading_shown &&
        !looks_unplugged(p.last.points[input], p.last.codes[input])) {
      sensor = p.last.names[input];
      // With the label "A0", the three characters "A0 " are cut from the front; a name that does
      // not begin so is kept whole.
      if (sensor.compare(0, label.size() + 1, label + L" ") == 0) sensor.erase(0, label.size() + 1);
    }
    const InputScale& scale = scales[input];
    const std::wstring unit = scale.scaled() ? format_text(p.text(IDS_LEGEND_UNIT),
                                                           {wide(scale.quantity), wide(scale.unit)})
                                             : p.text(IDS_LEGEND_VOLTS);
    lines.push_back({kTraceColours[input],
                     sensor.empty() ? format_text(p.text(IDS_LEGEND_BARE), {label, unit})
                                    : format_text(p.text(IDS_LEGEND_ROW), {label, sensor, unit})});
  }
  // The X axis has no trace of its own, so its line takes a neutral grey.
  if (view.xy) {
    lines.push_back({RGB(0x60, 0x60, 0x60), format_text(p.text(IDS_LEGEND_X), {view.x_label})});
  }
  return lines;
}

}  // namespace

void copy_view_data(Panel& p) {
  ChartView view = chart_view(p);
  const InputScales& scales = scales_shown(p);
  std::vector<TableColumn> columns;
  // Against another input, that input's readings come first.
  if (view.xy && p.x_channel >= 0 && p.x_channel < kXOutput) {
    columns.push_back(
        {p.x_channel, view.x.seconds, view.x.values, view.x.count, scales[p.x_channel]});
  }
  for (const TraceView& t : view.traces) {
    columns.push_back({t.input, t.seconds, t.volts, t.count, scales[t.input & 7]});
  }
  const wchar_t sign = decimal_sign();
  // Table text is made of single bytes: a decimal sign outside ASCII does not fit in one, and a
  // point replaces it.
  Table table =
      view_table(columns, view.from, view.to, sign < 0x80 ? static_cast<char>(sign) : '.');
  // Returning here leaves whatever the clipboard held before.
  if (table.rows == 0) {
    set_text(p, IDC_STATUS, p.text(IDS_NOTHING_TO_COPY));
    return;
  }
  std::wstring text = wide(table.text);
  // CF_UNICODETEXT must end with a null, hence the one character more: 10 characters take 22
  // bytes.
  const bool copied =
      put_on_clipboard(p.window, CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  say_copied(p, copied,
             format_text(p.text(IDS_STATUS_COPIED_DATA),
                         {std::to_wstring(table.rows), std::to_wstring(columns.size())}));
}

HBITMAP chart_picture(Panel& p) {
  const RECT area = chart_area(p);
  HDC screen = GetDC(p.chart);
  HBITMAP chart = chart_bitmap(p, screen, area);
  const std::vector<LegendLine> lines = legend_of(p, chart_view(p));
  HDC dc = CreateCompatibleDC(screen);
  // The font goes in before the metrics are read, as the line height and the swatch are worked out
  // from them.
  HGDIOBJ old_font = SelectObject(dc, p.font);
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  const int line = metrics.tmHeight + p.px(4);
  // At least one pixel each way, so that a bitmap can be made even when the chart's area is empty.
  const int width = std::max<int>(area.right, 1), chart_height = std::max<int>(area.bottom, 1);
  const int height = chart_height + static_cast<int>(lines.size()) * line + p.px(8);
  void* bits = nullptr;
  HBITMAP picture = pixel_bitmap(dc, width, height, &bits);
  HGDIOBJ old = SelectObject(dc, picture);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HDC source = CreateCompatibleDC(screen);
  HGDIOBJ old_source = SelectObject(source, chart);
  BitBlt(dc, 0, 0, width, chart_height, source, 0, 0, SRCCOPY);
  // A bitmap still selected in a DC cannot be deleted, so the chart is taken out of its DC first.
  SelectObject(source, old_source);
  DeleteDC(source);
  DeleteObject(chart);
  ReleaseDC(p.chart, screen);
  // The legend under the chart: a swatch in the trace's colour, then what the trace is.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0x30, 0x30, 0x30));
  const int swatch = metrics.tmHeight * 2 / 3;
  for (size_t k = 0; k < lines.size(); ++k) {
    // Half of the 8 spare pixels lie above the first line, the rest below the last.
    const int top = chart_height + p.px(4) + static_cast<int>(k) * line;
    // Centres the swatch in its line: with text 16 high and a line of 20, the swatch is 10 and
    // starts 5 down.
    RECT box{p.px(8), top + (line - swatch) / 2, p.px(8) + swatch,
             top + (line - swatch) / 2 + swatch};
    HBRUSH brush = CreateSolidBrush(lines[k].colour);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    RECT text{box.right + p.px(8), top, width - p.px(8), top + line};
    // DT_NOPREFIX keeps an ampersand in a name or unit as typed; a line too long for the picture
    // ends in an ellipsis.
    DrawTextW(dc, lines[k].text.c_str(), static_cast<int>(lines[k].text.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  SelectObject(dc, old_font);
  // Taken out of the DC, the picture can be used by the caller, who must delete it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return picture;
}

void copy_view_picture(Panel& p) {
  HBITMAP picture = chart_picture(p);
  BITMAP shape{};
  GetObjectW(picture, sizeof shape, &shape);
  // A packed DIB, rows from the bottom as most programs that paste one expect.
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = shape.bmWidth;
  header.biHeight = shape.bmHeight;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  // Four bytes a pixel need no padding at the row ends: 800 by 468 gives 1,497,600 bytes.
  const size_t pixels = static_cast<size_t>(shape.bmWidth) * shape.bmHeight * 4;
  std::vector<unsigned char> dib(sizeof header + pixels);
  std::memcpy(dib.data(), &header, sizeof header);
  HDC screen = GetDC(nullptr);
  // A positive height in the header makes GetDIBits turn the rows bottom-up. It returns the rows
  // copied, so anything short of the full height counts as a failure and the clipboard is left
  // alone.
  const bool read =
      GetDIBits(screen, picture, 0, shape.bmHeight, dib.data() + sizeof header,
                reinterpret_cast<BITMAPINFO*>(dib.data()), DIB_RGB_COLORS) == shape.bmHeight;
  ReleaseDC(nullptr, screen);
  DeleteObject(picture);
  const bool copied = read && put_on_clipboard(p.window, CF_DIB, dib.data(), dib.size());
  say_copied(p, copied, p.text(IDS_STATUS_COPIED_PICTURE));
}

}  // namespace esao::panel

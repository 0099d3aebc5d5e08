// Drives the panel the way a UI test drives a Windows program: starts it, finds its window
// and controls, reads and sets them through window messages, and takes screenshots. Reads
// one command a line from a script file and prints what it finds, one line each, as UTF-8
// (line ends within texts written as \n):
//   start ARGUMENTS...      start the panel; "window" or "messagebox TEXT" once it shows one
//   wait ID TEXT            until control ID's text holds TEXT (30 s at most): "text ID ..."
//   wait-not ID TEXT        until it no longer holds TEXT
//   wait-kept ID TEXT       as wait, reading the text the system keeps for the control
//                           without asking the panel's thread, which may be busy
//   wait-change ID          until its text differs from what was last printed of it
//   text ID                 "text ID ..."
//   set ID TEXT             WM_SETTEXT
//   click ID                a click (BM_CLICK)
//   slider ID POSITION      moves a slider there and lets go
//   ping COUNT              COUNT round trips to the window: "ping MAX_MS"
//   tabs                    the tab order from the first control: "tab ID CLASS NAME" each
//   colours ID [none]       pixels of each trace colour in control ID: "colours N0 ... N7";
//                           with none, once it shows no trace (20 s at most)
//   png-colours PATH        the same for a PNG file: "png-colours W H N0 ... N7"
//   pixels ID RRGGBB        pixels of that colour in control ID, its pending paint done:
//                           "pixels N"
//   pixels-shown ID RRGGBB  the same, read again until some show (20 s at most)
//   size ID                 control ID's client area: "size W H"
//   move ID X Y             the mouse pointer moved to X, Y of control ID (WM_MOUSEMOVE); X and
//                           Y (here and below) in thousandths of its client area's size
//   wheel ID DELTA X Y      a wheel turn of DELTA (120 a notch, > 0 away from the user) at X, Y
//   drag ID X1 X2 Y         the left button pressed at X1, moved to X2 and let go
//   extent ID WHAT          where control ID, its pending paint done, has pixels of input
//                           WHAT's trace colour (WHAT 0..7), of the axes' ("axis") or of a
//                           cursor's line ("cursor1", "cursor2"), or a warning's text ("warning"):
//                           "extent LEFT TOP RIGHT BOTTOM" in pixels, or "extent none"
//   extent-shown ID WHAT    as extent, once WHAT shows ("extent none" if not within 20 s,
//                           as for grab and point-at)
//   grab ID WHAT X2 Y       the left button pressed on the middle of WHAT's pixels (as
//                           extent names them) at height Y, moved to X2 and let go:
//                           "grab X1 X2" in pixels, or "grab none"
//   tick ID                 ticks the box ID and tells its window, as a click does, and
//                           returns once the window has handled it
//   clock                   milliseconds since the driver started: "clock MS"
//   position ID             a slider's position: "position N"
//   checked ID              whether box ID is ticked: "checked 1" or "checked 0"
//   png-profile INPUT PATH  the middle row of input INPUT's trace colour in every column of
//                           the PNG file at PATH: "png-profile Y0 Y1 ...", -1 for a column
//                           without it
//   command ID              the window's command ID (a menu item, a button), returned once
//                           handled: "command ID"
//   select ID INDEX         chooses item INDEX of list ID and tells its window, returned
//                           once handled: "select ID INDEX"
//   key ID KEY              the key KEY (left, right, up, down, pageup, pagedown, home,
//                           end) pressed and let go on control ID,
//                           returned once handled and its pending paint done: "key KEY"
//   drop ID                 drops the list of combo box ID down: "drop ID"
//   closed ID               until the list of combo box ID is closed (5 s at most):
//                           "closed ID"
//   enter ID                Enter pressed in control ID, posted as a key is (through the
//                           panel's message loop); nothing returned
//   point-at ID INPUT X     the pointer moved onto input INPUT's trace as drawn in column X
//                           of control ID (the middle of its colour's pixels there):
//                           "point-at X Y" in pixels, or "point-at none"
//   menu ID                 the menu bar's item ID chosen: "menu TEXT" (its text, where it can
//                           be read from here), else "menu ID"
//   fill ID TEXT            sets control ID of the panel's own dialog (waited for) to TEXT
//   press ID                clicks button ID of the panel's own dialog, returned once handled
//   dtext ID                the text of control ID of the panel's own dialog: "dtext ID ..."
//   dialog-gone ID          until no dialog of the panel has control ID
//   dwait ID TEXT           until control ID of the panel's own dialog holds TEXT (60 s at
//                           most): "dtext ID ..."
//   dselect ID INDEX        chooses item INDEX of list ID of the panel's own dialog and tells
//                           the dialog, returned once handled: "dselect ID INDEX"
//   dshot ID FILE           the panel's own dialog that has control ID as a PNG
//   dpost ID                clicks button ID of the panel's own dialog without waiting for it
//                           to be handled (a button that opens a dialog of its own): "dpost ID"
//   clipboard               the clipboard's text: "clipboard TEXT"
//   clipboard-picture       the clipboard's picture: "clipboard-picture W H N0 ... N7" (the
//                           pixels of each trace colour), or "clipboard-picture none"
//   box [yes|no]            waits for a message box of the panel and answers it (OK, or Yes
//                           or No to a question): "messagebox TEXT" (30 s at most)
//   accel CTRL+K            the panel's shortcut (CTRL+SHIFT+K, ALT+K, K alike) chosen from its
//                           accelerator table, as a typed Ctrl+K is: "accel CTRL+K COMMAND", or
//                           "missing accelerator CTRL+K"
//   shot FILE               the panel's window (or the screen) as a PNG
//   start-quiet ARGUMENTS   as start, but a message box is told of and left for the script
//                           (box-up, box) to answer
//   box-up                  waits for a message box of the panel to show, and leaves it up
//                           and untouched (no message sent that would make it paint):
//                           "box-up LEFT TOP RIGHT BOTTOM" on the screen (30 s at most)
//   wait-file PATH          until a file PATH exists (60 s at most): "file PATH"
//   layout                  the screen's size, "screen W H", the main window's place on it,
//                           "window L T R B", its client area, "client W H", then each visible
//                           control: "control ID CLASS LEFT TOP RIGHT BOTTOM TEXT_W TEXT_H
//                           ROOM_W ROOM_H", its place in the client area and the extent of
//                           its text (each item's of a list, the widest) measured here in
//                           the font the panel gives its controls, against the room the
//                           control has for it
//   show HOW                the window maximized ("max") or restored ("restore"), returned
//                           once it has been drawn again
//   resize W H              the window asked to take that size (SetWindowPos), returned once
//                           it has been drawn again: "resize W H" with the size it took
//   stale [FILE]            pixels of the window that differ from what it draws when all
//                           of it is drawn again, but for the controls whose text changed
//                           meanwhile, the caret and the control with the focus: "stale N
//                           LEFT_OUT"; what it showed before saved
//                           in FILE as a PNG, and after in FILE.after.png
//   dpi N                   tells the window its DPI is now N (WM_DPICHANGED, no suggested
//                           place), returned once handled
//   box-shot FILE           the panel's message box (waited for, 30 s at most) as a PNG, and
//                           how its pixels are spread: "box-shot COLOURS DARK", the number of
//                           colours and of pixels darker than half grey
//   sleep MS                waits (for figures over a stretch of time, never for a state)
//   cpu                     the panel's processor time so far: "cpu SECONDS"
//   dialog PATH             answers the panel's file dialog with PATH: "dialog PATH"
//   wait-lines PATH N       until the file at PATH has N lines (30 s at most): "lines N"
//   write PATH TEXT         writes TEXT to the file at PATH (\n in TEXT a line end): "wrote"
//   close                   asks the window to close
//   exit                    waits for the panel to end: "exit CODE"
//   panel_ui_driver PANEL.EXE SCRIPT
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <objidl.h>
// GDI+ uses min and max unqualified.
#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "panel/chart_draw.h"
#include "panel/cursors_window.h"
#include "panel/png_file.h"
#include "panel/resource.h"

namespace {

PROCESS_INFORMATION panel{};
HWND main_window = nullptr;
LARGE_INTEGER started;

std::string utf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1)
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring wide(const std::string& text) {
  int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(size > 0 ? size - 1 : 0, L'\0');
  if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
  return out;
}

std::map<int, std::wstring> last_said;  // each control's text as last printed

// Set once a wait has timed out, or the panel showed no window: what the script does next
// would wait in vain for what followed (each wait its 30 s, past the test's own time limit),
// so the script ends there, the panel with it, and what was said tells where it stopped.
bool gave_up = false;

void say(const std::string& line) {
  if (line.rfind("timeout", 0) == 0 || line.rfind("no window", 0) == 0) gave_up = true;
  std::string escaped;
  for (char c : line) {
    if (c == '\n') {
      escaped += "\\n";
    } else if (c != '\r') {
      escaped += c;
    }
  }
  escaped += "\n";
  DWORD written;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), escaped.data(), static_cast<DWORD>(escaped.size()),
            &written, nullptr);
}

std::wstring class_of(HWND window) {
  wchar_t name[128] = L"";
  GetClassNameW(window, name, 128);
  return name;
}

std::wstring text_of(HWND window) {
  wchar_t text[4096] = L"";
  // A bound, so that a panel that hangs shows as a failed read, not a hung test.
  DWORD_PTR ignored;
  SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      5000, &ignored);
  return text;
}

struct Found {
  DWORD pid;
  const wchar_t* window_class;
  HWND window;
};

BOOL CALLBACK find_window(HWND window, LPARAM l) {
  auto* found = reinterpret_cast<Found*>(l);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == found->pid && class_of(window) == found->window_class && IsWindowVisible(window)) {
    found->window = window;
    return FALSE;
  }
  return TRUE;
}

HWND window_of_panel(const wchar_t* window_class) {
  Found found{panel.dwProcessId, window_class, nullptr};
  EnumWindows(find_window, reinterpret_cast<LPARAM>(&found));
  return found.window;
}

bool panel_ended() { return WaitForSingleObject(panel.hProcess, 0) == WAIT_OBJECT_0; }

bool answer_boxes = true;  // start and exit answer the boxes they meet (not after start-quiet)

// The last box answered, here or by answer_box: one that takes a moment to go is not told
// of twice.
HWND answered_box = nullptr;

// A message box of the panel, if it shows one: its text.
bool message_box(std::wstring& text) {
  HWND box = window_of_panel(L"#32770");
  if (box == nullptr || box == answered_box) return false;
  text = text_of(GetDlgItem(box, 0xFFFF));
  if (answer_boxes) {
    answered_box = box;
    // A question (closing while recording) is answered yes, as a user who meant it does.
    PostMessageW(box, WM_COMMAND, GetDlgItem(box, IDYES) != nullptr ? IDYES : IDOK, 0);
  }
  return true;
}

void start(const std::wstring& exe, const std::wstring& arguments) {
  // The mouse pointer in the screen's corner, where no window of the panel moved or made
  // larger comes under it: the chart says the values under the pointer.
  SetCursorPos(0, 0);
  std::wstring line = L"\"" + exe + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &panel)) {
    say("cannot start the panel");
    std::exit(1);
  }
  WaitForInputIdle(panel.hProcess, 30000);
  for (DWORD start = GetTickCount(); GetTickCount() - start < 60000; Sleep(50)) {
    std::wstring text;
    if (message_box(text)) {
      say("messagebox " + utf8(text));
      return;
    }
    main_window = window_of_panel(L"EsaoPanelWindow");
    // The library loads on the worker thread; the window first shows, then tells.
    if (main_window != nullptr) {
      // Once its thread has answered, the window has finished showing itself.
      DWORD_PTR ignored;
      SendMessageTimeoutW(main_window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
      say("window");
      return;
    }
    if (panel_ended()) break;
  }
  DWORD code = 0;
  GetExitCodeProcess(panel.hProcess, &code);
  say(panel_ended() ? "no window: the panel ended with " + std::to_string(code)
                    : std::string("no window: the panel still runs, 60 s after its start"));
}

// A control of the main window, or of the chart (the cursors' readout).
HWND control(int id) {
  HWND found = GetDlgItem(main_window, id);
  return found != nullptr ? found : GetDlgItem(GetDlgItem(main_window, IDC_CHART), id);
}

void say_text(int id, const std::wstring& text) {
  last_said[id] = text;
  say("text " + std::to_string(id) + " " + utf8(text));
}

// A control's text as the system keeps it, without asking the window's thread (which may be
// busy): how GetWindowText reads a window of another process.
std::wstring kept_text_of(HWND window) {
  wchar_t text[4096] = L"";
  GetWindowTextW(window, text, 4096);
  return text;
}

void wait_for(int id, const std::wstring& wanted, bool present, bool ask = true) {
  std::wstring text;
  for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; Sleep(20)) {
    text = ask ? text_of(control(id)) : kept_text_of(control(id));
    if ((text.find(wanted) != std::wstring::npos) == present) {
      say_text(id, text);
      return;
    }
  }
  say("timeout " + std::to_string(id) + " " + utf8(text));
}

void ping(int count) {
  LARGE_INTEGER frequency, before, after;
  QueryPerformanceFrequency(&frequency);
  double worst = 0;
  for (int i = 0; i < count; ++i) {
    QueryPerformanceCounter(&before);
    DWORD_PTR ignored;
    wchar_t text[256];
    SendMessageTimeoutW(control(1110), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 10000, &ignored);
    QueryPerformanceCounter(&after);
    worst = std::max(worst, (after.QuadPart - before.QuadPart) * 1000.0 / frequency.QuadPart);
    Sleep(20);
  }
  char line[64];
  std::snprintf(line, sizeof line, "ping %.1f", worst);
  say(line);
}

// How assistive tools name a control: its own text, or for a box, list or slider the label
// just before it.
std::wstring accessible_name(HWND window) {
  std::wstring kind = class_of(window);
  if (kind == L"Edit" || kind == L"ComboBox" || kind == TRACKBAR_CLASSW) {
    HWND before = GetWindow(window, GW_HWNDPREV);
    return before != nullptr && class_of(before) == L"Static" ? text_of(before) : L"";
  }
  return text_of(window);
}

void tabs() {
  HWND first = GetNextDlgTabItem(main_window, nullptr, FALSE);
  HWND at = first;
  for (int i = 0; at != nullptr && i < 200; ++i) {
    say("tab " + std::to_string(GetDlgCtrlID(at)) + " " + utf8(class_of(at)) + " " +
        utf8(accessible_name(at)));
    at = GetNextDlgTabItem(main_window, at, FALSE);
    if (at == first) break;
  }
}

HBITMAP capture(const RECT& r);
HBITMAP steady_capture(const RECT& r);

// Whether two captures of `width` by `height` hold the same pixels.
bool same_pixels(HBITMAP a, HBITMAP b, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> pixels_a(static_cast<size_t>(width) * height), pixels_b(pixels_a.size());
  HDC dc = GetDC(nullptr);
  bool read = GetDIBits(dc, a, 0, height, pixels_a.data(), &info, DIB_RGB_COLORS) == height &&
              GetDIBits(dc, b, 0, height, pixels_b.data(), &info, DIB_RGB_COLORS) == height;
  ReleaseDC(nullptr, dc);
  return read && pixels_a == pixels_b;
}

// Waits until the thread of `window` has gone idle after what it was doing: Wine draws a
// window into memory of its own process and hands what it drew to the display when its
// thread next waits for messages. A message sent to it is answered only once that thread
// waits again, so two round trips see the drawing handed on.
void settle(HWND window) {
  DWORD_PTR ignored;
  for (int i = 0; i < 2; ++i) {
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
  }
}

// What a script looks for on the screen (a trace to point at, a line to grab, an extent, no
// trace at all) is there when the window has drawn it; the screen may still show the picture
// before (capture_window), so it is read again until what is looked for shows, 20 s at most.
constexpr DWORD kShownWithin = 20000;

// What `window` (with its children) shows on the screen, its pending paint done first: a
// window invalidates what a change (a record opened, a reading) alters and tells of it in its
// texts at once, but on a busy machine its WM_PAINT may not have come yet. RDW_UPDATENOW sends
// the paint messages of what is invalid to the panel's thread and returns once they are
// handled; nothing is invalidated here, so a change the window forgot to draw still shows.
//
// The panel hands what it drew to the display server on its own connection, and this process
// reads the screen on another: the server may answer the read before it has taken the
// drawing (seen under load: a capture of the picture before, two reads a round trip apart
// agreeing on it). So the screen is read until two reads 50 ms and a round trip apart agree
// (eight at most; a live chart may change between any two).
HBITMAP capture_window(HWND window, RECT& r) {
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  settle(window);
  GetWindowRect(window, &r);
  HBITMAP bitmap = capture(r);
  for (int read = 1; read < 8; ++read) {
    Sleep(50);
    settle(window);
    HBITMAP again = capture(r);
    bool same = same_pixels(bitmap, again, r.right - r.left, r.bottom - r.top);
    DeleteObject(bitmap);
    bitmap = again;
    if (same) break;
  }
  return bitmap;
}

HBITMAP capture(const RECT& r) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// The pixels of a bitmap, as 32-bit values a row after another.
std::vector<uint32_t> pixels_of(HBITMAP bitmap, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  return pixels;
}

// What the screen shows in `r` once it holds still: two reads 50 ms apart that agree, at
// most 20 reads. The window's drawing reaches the display through the X server, which may
// take the reads of this process before the drawing the panel sent it just earlier; a
// picture that held still for 50 ms has arrived. A chart that moves (live readings) never
// holds still: its last read is taken.
HBITMAP steady_capture(const RECT& r) {
  const int width = r.right - r.left, height = r.bottom - r.top;
  HBITMAP bitmap = capture(r);
  std::vector<uint32_t> before = pixels_of(bitmap, width, height);
  for (int i = 1; i < 20; ++i) {
    Sleep(50);
    HBITMAP again = capture(r);
    std::vector<uint32_t> now = pixels_of(again, width, height);
    DeleteObject(bitmap);
    bitmap = again;
    if (now == before) break;
    before = std::move(now);
  }
  return bitmap;
}

void count_colours(HBITMAP bitmap, int width, int height, int counts[8]) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      for (int k = 0; k < 8; ++k) counts[k] += c == esao::panel::kTraceColours[k];
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
}

std::string counts_text(const int counts[8]) {
  std::string line;
  for (int k = 0; k < 8; ++k) line += " " + std::to_string(counts[k]);
  return line;
}

// The pixels of each trace colour in control `id`; with `none`, once it shows no trace
// (kShownWithin at most: the screen may still show the picture before).
void colours(int id, bool none) {
  int counts[8] = {};
  for (DWORD start = GetTickCount();; Sleep(100)) {
    RECT r;
    HBITMAP bitmap = capture_window(control(id), r);
    std::fill(counts, counts + 8, 0);
    count_colours(bitmap, r.right - r.left, r.bottom - r.top, counts);
    DeleteObject(bitmap);
    if (!none || std::count(counts, counts + 8, 0) == 8 || GetTickCount() - start >= kShownWithin) {
      break;
    }
  }
  say("colours" + counts_text(counts));
}

// How many pixels of control ID, its pending paint done, are `wanted`.
int count_of_colour(int id, COLORREF wanted) {
  RECT r;
  HBITMAP bitmap = capture_window(control(id), r);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  int count = 0;
  for (int y = 0; y < r.bottom - r.top; ++y) {
    for (int x = 0; x < r.right - r.left; ++x) count += GetPixel(dc, x, y) == wanted;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return count;
}

// `shown`: read again until some show, as colour_box does (a colour that comes with the
// next reading).
void pixels_of_colour(int id, const std::wstring& hex, bool shown) {
  unsigned long rgb = std::wcstoul(hex.c_str(), nullptr, 16);
  COLORREF wanted = RGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
  int count = count_of_colour(id, wanted);
  for (DWORD start = GetTickCount();
       shown && count == 0 && GetTickCount() - start < kShownWithin;) {
    Sleep(100);
    count = count_of_colour(id, wanted);
  }
  say("pixels " + std::to_string(count));
}

// A PNG file read back through GDI+ as a bitmap, or null.
HBITMAP png_bitmap(const std::wstring& path, int& width, int& height) {
  HBITMAP bitmap = nullptr;
  Gdiplus::GdiplusStartupInput startup;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &startup, nullptr) == Gdiplus::Ok) {
    {
      Gdiplus::Bitmap image(path.c_str());
      if (image.GetLastStatus() == Gdiplus::Ok) {
        width = static_cast<int>(image.GetWidth());
        height = static_cast<int>(image.GetHeight());
        image.GetHBITMAP(Gdiplus::Color(0, 0, 0), &bitmap);
      }
    }
    Gdiplus::GdiplusShutdown(token);
  }
  return bitmap;
}

// The middle row of a trace colour's pixels in every column of a bitmap: " Y0 Y1 ...", -1
// for a column without it.
std::string profile_of(HBITMAP bitmap, int width, int height, int input) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF colour = esao::panel::kTraceColours[input & 7];
  std::string line;
  for (int x = 0; x < width; ++x) {
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y) {
      if (GetPixel(dc, x, y) != colour) continue;
      if (first < 0) first = y;
      last = y;
    }
    line += " " + std::to_string(first < 0 ? -1 : (first + last) / 2);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return line;
}

// The clipboard's text, as a program pasting it gets it.
std::wstring clipboard_text_once() {
  std::wstring text;
  for (int attempt = 0; attempt < 50 && !OpenClipboard(nullptr); ++attempt) Sleep(20);
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (data != nullptr) {
    const wchar_t* at = static_cast<const wchar_t*>(GlobalLock(data));
    if (at != nullptr) text = at;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// The panel says it copied once it has; under load this process may still find the
// clipboard held a moment (by the display's clipboard service, which takes each new one),
// or not see what was put on it yet: it is read again until it holds the format, 20 s at
// most.
std::wstring clipboard_text() {
  std::wstring text = clipboard_text_once();
  for (DWORD start = GetTickCount(); text.empty() && GetTickCount() - start < kShownWithin;) {
    Sleep(100);
    text = clipboard_text_once();
  }
  return text;
}

// The clipboard's picture (a DIB), as a program pasting it gets it: "clipboard-picture W H
// N0 ... N7", its size and the pixels of each trace colour, or "clipboard-picture none".
void clipboard_picture() {
  HANDLE data = nullptr;
  for (DWORD start = GetTickCount();; Sleep(100)) {  // as clipboard_text
    for (int attempt = 0; attempt < 50 && !OpenClipboard(nullptr); ++attempt) Sleep(20);
    data = GetClipboardData(CF_DIB);
    if (data != nullptr || GetTickCount() - start >= kShownWithin) break;
    CloseClipboard();
  }
  const auto* info = data != nullptr ? static_cast<const BITMAPINFO*>(GlobalLock(data)) : nullptr;
  if (info == nullptr) {
    CloseClipboard();
    say("clipboard-picture none");
    return;
  }
  const int width = info->bmiHeader.biWidth, height = std::abs(info->bmiHeader.biHeight);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT,
                                  reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize,
                                  info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  GlobalUnlock(data);
  CloseClipboard();
  int counts[8] = {};
  count_colours(bitmap, width, height, counts);
  DeleteObject(bitmap);
  say("clipboard-picture " + std::to_string(width) + " " + std::to_string(height) +
      counts_text(counts));
}

// A PNG file read back through GDI+: its size and the pixels of each trace colour.
void png_colours(const std::wstring& path) {
  int width = 0, height = 0;
  HBITMAP bitmap = png_bitmap(path, width, height);
  if (bitmap == nullptr) {
    say("png-colours failed");
    return;
  }
  int counts[8] = {};
  count_colours(bitmap, width, height, counts);
  DeleteObject(bitmap);
  say("png-colours " + std::to_string(width) + " " + std::to_string(height) + counts_text(counts));
}

// The text of a menu item anywhere under `menu`, or empty when it has none.
std::wstring menu_item_text(HMENU menu, UINT id) {
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    HMENU sub = GetSubMenu(menu, i);
    if (sub != nullptr) {
      std::wstring found = menu_item_text(sub, id);
      if (!found.empty()) return found;
    } else if (GetMenuItemID(menu, i) == id) {
      wchar_t text[256] = L"";
      GetMenuStringW(menu, i, text, 256, MF_BYPOSITION);
      return text;
    }
  }
  return L"";
}

struct Box {
  DWORD pid;
  HWND found;
};

// A message box of the panel: a dialog with a static text 0xFFFF that says something (a
// file dialog closing has none).
BOOL CALLBACK find_box(HWND window, LPARAM l) {
  auto* box = reinterpret_cast<Box*>(l);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == box->pid && class_of(window) == L"#32770" && IsWindowVisible(window) &&
      GetDlgItem(window, 0xFFFF) != nullptr && !text_of(GetDlgItem(window, 0xFFFF)).empty()) {
    box->found = window;
    return FALSE;
  }
  return TRUE;
}

// Answers the next box of the panel with `answer` (OK, or Yes or No for a question).
void answer_box(WPARAM answer = IDOK) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; Sleep(50)) {
    Box box{panel.dwProcessId, nullptr};
    EnumWindows(find_box, reinterpret_cast<LPARAM>(&box));
    if (box.found == nullptr || box.found == answered_box) continue;
    answered_box = box.found;
    std::wstring text = text_of(GetDlgItem(box.found, 0xFFFF));
    PostMessageW(box.found, WM_COMMAND, answer, 0);
    // Answered once it is gone: a box still on the screen would be taken by the next command
    // that looks for one (exit, say) for another.
    for (DWORD posted = GetTickCount(); IsWindow(box.found) && GetTickCount() - posted < 30000;)
      Sleep(20);
    say("messagebox " + utf8(text));
    return;
  }
  say("timeout box");
}

// A message box of the panel found as a person sees one appear, without a message to the
// panel's thread (which would make it paint): its class and that it is visible.
BOOL CALLBACK find_box_quietly(HWND window, LPARAM l) {
  auto* box = reinterpret_cast<Box*>(l);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == box->pid && class_of(window) == L"#32770" && IsWindowVisible(window)) {
    box->found = window;
    return FALSE;
  }
  return TRUE;
}

void box_up() {
  for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; Sleep(50)) {
    Box box{panel.dwProcessId, nullptr};
    EnumWindows(find_box_quietly, reinterpret_cast<LPARAM>(&box));
    if (box.found == nullptr) continue;
    RECT r;
    GetWindowRect(box.found, &r);
    say("box-up " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
        std::to_string(r.right) + " " + std::to_string(r.bottom));
    return;
  }
  say("timeout box-up");
}

// A dialog of the panel's own (not a message box or a file dialog) that has control `id`,
// waited for (30 s at most); nullptr if none comes.
struct OwnDialog {
  DWORD pid;
  int id;
  HWND found;
};

BOOL CALLBACK find_own_dialog(HWND window, LPARAM l) {
  auto* d = reinterpret_cast<OwnDialog*>(l);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == d->pid && class_of(window) == L"#32770" && IsWindowVisible(window) &&
      GetDlgItem(window, d->id) != nullptr) {
    d->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND own_dialog_with(int id) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; Sleep(20)) {
    OwnDialog d{panel.dwProcessId, id, nullptr};
    EnumWindows(find_own_dialog, reinterpret_cast<LPARAM>(&d));
    if (d.found != nullptr) return d.found;
  }
  return nullptr;
}

// Until no dialog of the panel has control `id` (30 s at most).
bool own_dialog_gone(int id) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; Sleep(20)) {
    OwnDialog d{panel.dwProcessId, id, nullptr};
    EnumWindows(find_own_dialog, reinterpret_cast<LPARAM>(&d));
    if (d.found == nullptr) return true;
  }
  return false;
}

// The middle row of a trace colour's pixels in one column of a control, as on the screen.
int trace_row_once(HWND target, int input, int x) {
  RECT r;
  HBITMAP bitmap = capture_window(target, r);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  int first = -1, last = -1;
  for (int y = 0; y < r.bottom - r.top; ++y) {
    if (GetPixel(dc, x, y) != esao::panel::kTraceColours[input & 7]) continue;
    if (first < 0) first = y;
    last = y;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return first < 0 ? -1 : (first + last) / 2;
}

int trace_row(HWND target, int input, int x) {
  int y = trace_row_once(target, input, x);
  for (DWORD start = GetTickCount(); y < 0 && GetTickCount() - start < kShownWithin;) {
    Sleep(100);
    y = trace_row_once(target, input, x);
  }
  return y;
}

RECT colour_box_once(HWND target, COLORREF colour);

// The box around the pixels of one colour in a control, as on the screen (right < 0: none,
// after kShownWithin).
RECT colour_box(HWND target, COLORREF colour) {
  RECT box = colour_box_once(target, colour);
  for (DWORD start = GetTickCount(); box.right < 0 && GetTickCount() - start < kShownWithin;) {
    Sleep(100);
    box = colour_box_once(target, colour);
  }
  return box;
}

RECT colour_box_once(HWND target, COLORREF colour) {
  RECT r;
  HBITMAP bitmap = capture_window(target, r);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT box{r.right - r.left, r.bottom - r.top, -1, -1};
  for (int y = 0; y < r.bottom - r.top; ++y) {
    for (int x = 0; x < r.right - r.left; ++x) {
      if (GetPixel(dc, x, y) != colour) continue;
      box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x),
             std::max<LONG>(box.bottom, y)};
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return box;
}

COLORREF colour_named(const std::wstring& what);

// `shown`: waited for (colour_box), else looked for once.
void extent(HWND target, const std::wstring& what, bool shown) {
  const COLORREF colour = colour_named(what);
  RECT box = shown ? colour_box(target, colour) : colour_box_once(target, colour);
  say(box.right < 0 ? std::string("extent none")
                    : "extent " + std::to_string(box.left) + " " + std::to_string(box.top) + " " +
                          std::to_string(box.right) + " " + std::to_string(box.bottom));
}

LPARAM mouse_at(int x, int y) { return MAKELPARAM(x, y); }

// A colour as the script names it: an input 0..7's trace, "axis", "cursor1", "cursor2",
// "warning".
COLORREF colour_named(const std::wstring& what) {
  if (what == L"axis") return RGB(0x60, 0x60, 0x60);
  if (what == L"cursor1") return esao::panel::kCursorColours[0];
  if (what == L"cursor2") return esao::panel::kCursorColours[1];
  if (what == L"warning") return RGB(0xc0, 0, 0);  // a warning's text
  return esao::panel::kTraceColours[_wtoi(what.c_str()) & 7];
}

// Sent, not posted: the window has handled it when this returns.
void send(HWND window, UINT message, WPARAM w, LPARAM l) {
  DWORD_PTR ignored;
  SendMessageTimeoutW(window, message, w, l, SMTO_NORMAL, 10000, &ignored);
}

void shot(const std::wstring& path) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT window;
  // The panel's window, when it shows one; else the whole screen (a message box, say).
  if (main_window != nullptr && IsWindow(main_window)) {
    RedrawWindow(main_window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (GetWindowRect(main_window, &window)) IntersectRect(&area, &area, &window);
  }
  HBITMAP bitmap = steady_capture(area);
  say(esao::panel::save_png(bitmap, path) ? "shot " + utf8(path) : "shot failed");
  DeleteObject(bitmap);
}

bool accel_handled = false;
void CALLBACK on_accel_handled(HWND, UINT, ULONG_PTR, LRESULT) { accel_handled = true; }

// The panel's shortcut CTRL+K chosen as TranslateAccelerator chooses it: the entry of the
// accelerator table in the panel's own file, its command sent to the window (WM_COMMAND, 1 in
// the high word). Typed keys need the panel in front, which a loaded machine does not always
// give within any bound; the table and the command are what a typed shortcut comes to.
void accelerator(const std::wstring& program, const std::wstring& what) {
  // The modifiers before the key, each followed by '+': ctrl, alt, shift.
  BYTE modifier = 0;
  std::wstring rest = what;
  bool known = true;
  for (size_t plus; known && (plus = rest.find(L'+')) != std::wstring::npos;) {
    const std::wstring held = rest.substr(0, plus);
    const BYTE flag = held == L"ctrl"    ? FCONTROL
                      : held == L"alt"   ? FALT
                      : held == L"shift" ? FSHIFT
                                         : 0;
    known = flag != 0;
    modifier |= flag;
    rest = rest.substr(plus + 1);
  }
  if (rest.size() != 1 || !known) {
    say("accel: CTRL+K, CTRL+SHIFT+K, ALT+K or K expected");
    return;
  }
  const WORD key = static_cast<WORD>(towupper(rest[0]));
  HMODULE file = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HACCEL table =
      file != nullptr ? LoadAcceleratorsW(file, MAKEINTRESOURCEW(IDA_ACCELERATORS)) : nullptr;
  std::vector<ACCEL> entries(table != nullptr ? CopyAcceleratorTableW(table, nullptr, 0) : 0);
  if (!entries.empty()) {
    CopyAcceleratorTableW(table, entries.data(), static_cast<int>(entries.size()));
  }
  if (table != nullptr) DestroyAcceleratorTable(table);
  if (file != nullptr) FreeLibrary(file);
  for (const ACCEL& entry : entries) {
    const BYTE kind = entry.fVirt & (FVIRTKEY | FCONTROL | FALT | FSHIFT);
    if (kind == (FVIRTKEY | modifier) && entry.key == key) {
      // Sent, as TranslateAccelerator sends it; returned once handled, or once the command
      // has opened a dialog (whose loop it is then in).
      accel_handled = false;
      SendMessageCallbackW(main_window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0, on_accel_handled,
                           0);
      for (DWORD start = GetTickCount(); !accel_handled && GetTickCount() - start < 30000;
           Sleep(10)) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        if (!accel_handled && window_of_panel(L"#32770") != nullptr) break;
      }
      say("accel " + utf8(what) + " " + std::to_string(entry.cmd));
      return;
    }
  }
  say("missing accelerator " + utf8(what));
}

// The file name box of a common file dialog: the combo box of the Explorer style (its
// edit), or the edit of the old style.
HWND file_name_box(HWND box) {
  HWND combo = GetDlgItem(box, 1148);
  if (combo != nullptr) {
    HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
    return edit != nullptr ? edit : combo;
  }
  return GetDlgItem(box, 1152);
}

void answer_dialog(const std::wstring& path) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; Sleep(50)) {
    HWND box = window_of_panel(L"#32770");
    HWND name = box != nullptr ? file_name_box(box) : nullptr;
    if (name == nullptr) continue;
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    say("dialog " + utf8(path));
    return;
  }
  say("timeout dialog");
}

void wait_lines(const std::wstring& path, int wanted) {
  int lines = 0;
  for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; Sleep(50)) {
    lines = 0;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file != nullptr) {
      for (int c; (c = std::fgetc(file)) != EOF;) lines += c == '\n';
      std::fclose(file);
    }
    if (lines >= wanted) {
      say("lines " + std::to_string(lines));
      return;
    }
  }
  say("timeout lines " + std::to_string(lines));
}

std::vector<std::wstring> words_of(const std::wstring& line, size_t at_most) {
  std::vector<std::wstring> words;
  size_t i = 0;
  while (i < line.size() && words.size() + 1 < at_most) {
    size_t end = line.find(L' ', i);
    if (end == std::wstring::npos) break;
    words.push_back(line.substr(i, end - i));
    i = end + 1;
  }
  if (i < line.size()) words.push_back(line.substr(i));
  return words;
}

// The part of each text the control's font draws, against the room the control has for it.
struct Fit {
  SIZE text{0, 0};
  SIZE room{0, 0};
};

std::wstring without_prefixes(const std::wstring& text) {
  std::wstring shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

int told_dpi = 0;  // the DPI the window was last told of ("dpi N"), or 0

// The panel's DPI: the one it was told of, else its window's.
int panel_dpi() {
  if (told_dpi != 0) return told_dpi;
  using DpiForWindow = UINT(WINAPI*)(HWND);
  auto for_window = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = for_window ? for_window(main_window) : 0;
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
  }
  return static_cast<int>(dpi);
}

int dpi_scaled(int value, HWND) { return MulDiv(value, panel_dpi(), 96); }

// The font the panel gives its controls, the user's message font at the panel's DPI, made
// again here: a font is an object of the process that made it, which another cannot read.
HFONT panel_font() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  using DpiMetrics = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  auto for_dpi = reinterpret_cast<DpiMetrics>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
  if (for_dpi == nullptr || !for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                     static_cast<UINT>(panel_dpi()))) {
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HDC screen = GetDC(nullptr);
    int system = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, panel_dpi(), system);
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

Fit fit_of(HWND control) {
  Fit fit;
  RECT client;
  GetClientRect(control, &client);
  fit.room = {client.right, client.bottom};
  HFONT font = panel_font();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  std::wstring kind = class_of(control);
  LONG style = GetWindowLongW(control, GWL_STYLE);
  auto extent = [&](const std::wstring& text) {
    SIZE size{0, 0};
    if (!text.empty())
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  };
  std::wstring text = text_of(control);
  if (kind == L"Static") {
    if (!text.empty()) {
      RECT r{0, 0, std::max<LONG>(client.right, 1), 0};
      UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
      if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
      if (style & SS_EDITCONTROL) format |= DT_EDITCONTROL;
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
      fit.text = {r.right, r.bottom};
    }
  } else if (kind == L"Button") {
    fit.text = extent(without_prefixes(text));
    LONG type = style & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
      // The box and the gap before the text.
      fit.room.cx -= dpi_scaled(13, control) + dpi_scaled(4, control);
    } else {
      fit.room.cx -= 2 * (GetSystemMetrics(SM_CXEDGE) + 1);
      fit.room.cy -= 2 * (GetSystemMetrics(SM_CYEDGE) + 1);
    }
  } else if (kind == L"Edit") {
    fit.text = extent(text);
    DWORD margins = static_cast<DWORD>(SendMessageW(control, EM_GETMARGINS, 0, 0));
    fit.room.cx -= LOWORD(margins) + HIWORD(margins);
  } else if (kind == L"ComboBox") {
    for (LRESULT i = 0, n = SendMessageW(control, CB_GETCOUNT, 0, 0); i < n; ++i) {
      wchar_t item[256] = L"";
      if (SendMessageW(control, CB_GETLBTEXTLEN, i, 0) < 256)
        SendMessageW(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
      SIZE size = extent(item);
      fit.text = {std::max(fit.text.cx, size.cx), std::max(fit.text.cy, size.cy)};
    }
    // Less the button that drops the list down, and the box's edges.
    fit.room.cx -= GetSystemMetrics(SM_CXVSCROLL) + 2 * (GetSystemMetrics(SM_CXEDGE) + 1);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  return fit;
}

BOOL CALLBACK say_control(HWND control, LPARAM) {
  if (GetParent(control) != main_window || !IsWindowVisible(control)) return TRUE;
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, main_window, reinterpret_cast<POINT*>(&r), 2);
  Fit fit = fit_of(control);
  char line[256];
  std::snprintf(line, sizeof line, "control %d %s %ld %ld %ld %ld %ld %ld %ld %ld",
                GetDlgCtrlID(control), utf8(class_of(control)).c_str(), r.left, r.top, r.right,
                r.bottom, fit.text.cx, fit.text.cy, fit.room.cx, fit.room.cy);
  say(line);
  return TRUE;
}

void say_layout() {
  settle(main_window);
  RECT client;
  GetClientRect(main_window, &client);
  RECT window;
  GetWindowRect(main_window, &window);
  say("screen " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " +
      std::to_string(GetSystemMetrics(SM_CYSCREEN)));
  say("window " + std::to_string(window.left) + " " + std::to_string(window.top) + " " +
      std::to_string(window.right) + " " + std::to_string(window.bottom));
  say("client " + std::to_string(client.right) + " " + std::to_string(client.bottom));
  EnumChildWindows(main_window, say_control, 0);
}

// The client area as the screen shows it, once what is invalid has been painted (nothing
// is invalidated here: what the window forgot to invalidate shows as it was).
HBITMAP capture_client(RECT& r) {
  RedrawWindow(main_window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  settle(main_window);
  GetClientRect(main_window, &r);
  MapWindowPoints(main_window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  IntersectRect(&r, &r, &screen);
  return steady_capture(r);
}

// Each visible control's text and place in the client area.
struct Shown {
  std::wstring text;
  RECT place;
};

BOOL CALLBACK note_control(HWND control, LPARAM l) {
  if (GetParent(control) != main_window || !IsWindowVisible(control)) return TRUE;
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, main_window, reinterpret_cast<POINT*>(&r), 2);
  (*reinterpret_cast<std::map<int, Shown>*>(l))[GetDlgCtrlID(control)] = {text_of(control), r};
  return TRUE;
}

std::map<int, Shown> controls_shown() {
  std::map<int, Shown> shown;
  EnumChildWindows(main_window, note_control, reinterpret_cast<LPARAM>(&shown));
  return shown;
}

// The pixels that differ between the screen as it is and as the window draws all of itself
// again, but for the controls whose text changed meanwhile (a reading, the pointer's values):
// those are drawn again by right.
void stale(const std::wstring& path) {
  RECT before_rect, after_rect;
  std::map<int, Shown> texts_before = controls_shown();
  HBITMAP before = capture_client(before_rect);
  if (!path.empty()) esao::panel::save_png(before, path);
  RedrawWindow(main_window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HBITMAP after = capture_client(after_rect);
  if (!path.empty()) esao::panel::save_png(after, path + L".after.png");
  std::map<int, Shown> texts_after = controls_shown();
  std::vector<RECT> changed;
  // The caret of a box with the focus, which blinks, and the control with the focus, whose
  // focus rectangle comes and goes as the window is activated (drawn by inverting pixels).
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(main_window, nullptr), &gui)) {
    if (gui.hwndCaret != nullptr) {
      RECT caret = gui.rcCaret;
      MapWindowPoints(gui.hwndCaret, main_window, reinterpret_cast<POINT*>(&caret), 2);
      InflateRect(&caret, 2, 2);
      changed.push_back(caret);
    }
    if (gui.hwndFocus != nullptr && GetParent(gui.hwndFocus) == main_window &&
        GetDlgCtrlID(gui.hwndFocus) != IDC_CHART) {
      RECT focus;
      GetWindowRect(gui.hwndFocus, &focus);
      MapWindowPoints(nullptr, main_window, reinterpret_cast<POINT*>(&focus), 2);
      changed.push_back(focus);
    }
  }
  for (const auto& [id, shown] : texts_after) {
    auto was = texts_before.find(id);
    // The chart's text is its name, which it does not draw.
    if (id == IDC_CHART) continue;
    if (was == texts_before.end() || was->second.text != shown.text) changed.push_back(shown.place);
  }
  const int width = before_rect.right - before_rect.left;
  const int height = before_rect.bottom - before_rect.top;
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HGDIOBJ old_a = SelectObject(a, before), old_b = SelectObject(b, after);
  long differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (GetPixel(a, x, y) == GetPixel(b, x, y)) continue;
      POINT at{x, y};
      bool explained = false;
      for (const RECT& r : changed) explained = explained || PtInRect(&r, at);
      differing += !explained;
    }
  }
  SelectObject(a, old_a);
  SelectObject(b, old_b);
  DeleteDC(a);
  DeleteDC(b);
  DeleteObject(before);
  DeleteObject(after);
  say("stale " + std::to_string(differing) + " " + std::to_string(changed.size()));
}

void box_shot(const std::wstring& path) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; Sleep(50)) {
    Box box{panel.dwProcessId, nullptr};
    EnumWindows(find_box, reinterpret_cast<LPARAM>(&box));
    if (box.found == nullptr) continue;
    settle(box.found);
    RECT r;
    GetWindowRect(box.found, &r);
    HBITMAP bitmap = steady_capture(r);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::map<COLORREF, long> colours;
    long dark = 0;
    for (int y = 0; y < r.bottom - r.top; ++y) {
      for (int x = 0; x < r.right - r.left; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        ++colours[c];
        dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
      }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    bool saved = esao::panel::save_png(bitmap, path);
    DeleteObject(bitmap);
    say(saved ? "box-shot " + std::to_string(colours.size()) + " " + std::to_string(dark)
              : std::string("box-shot failed"));
    return;
  }
  say("timeout box-shot");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  QueryPerformanceCounter(&started);
  // Places and pixels as the panel, aware of the DPI, has them (not scaled to 96 DPI).
  using DpiAware = BOOL(WINAPI*)();
  if (auto aware = reinterpret_cast<DpiAware>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDPIAware")))) {
    aware();
  }
  if (argc != 3) {
    say("usage: panel_ui_driver PANEL.EXE SCRIPT");
    return 2;
  }
  FILE* file = _wfopen(argv[2], L"rb");
  if (file == nullptr) return 2;
  std::string script;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) script.append(buffer, got);
  std::fclose(file);
  std::wstring all = wide(script);
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find(L'\n', at);
    std::wstring line = all.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
    at = end == std::wstring::npos ? all.size() : end + 1;
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::wstring> w = words_of(line, 3);
    const std::wstring& command = w[0];
    int id = w.size() > 1 ? _wtoi(w[1].c_str()) : 0;
    std::wstring rest = w.size() > 2 ? w[2] : L"";
    if (command == L"start") {
      start(argv[1], line.size() > 6 ? line.substr(6) : L"");
    } else if (command == L"start-quiet") {
      answer_boxes = false;
      start(argv[1], line.size() > 12 ? line.substr(12) : L"");
    } else if (command == L"box-up") {
      box_up();
    } else if (command == L"wait-file") {
      std::wstring path = line.size() > 10 ? line.substr(10) : L"";
      bool found = false;
      for (DWORD start = GetTickCount(); !found && GetTickCount() - start < 60000; Sleep(50)) {
        found = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
      }
      say((found ? "file " : "timeout file ") + utf8(path));
    } else if (command == L"wait") {
      wait_for(id, rest, true);
    } else if (command == L"wait-kept") {
      wait_for(id, rest, true, false);
    } else if (command == L"wait-not") {
      wait_for(id, rest, false);
    } else if (command == L"text") {
      // The chart writes its children's texts (the cursors' readout) as it paints: its
      // pending paint done first.
      HWND chart = GetDlgItem(main_window, IDC_CHART);
      if (GetParent(control(id)) == chart) {
        RedrawWindow(chart, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      }
      say_text(id, text_of(control(id)));
    } else if (command == L"wait-change") {
      std::wstring before = last_said[id];
      std::wstring text = before;
      for (DWORD start = GetTickCount(); text == before && GetTickCount() - start < 30000;
           Sleep(20)) {
        text = text_of(control(id));
      }
      if (text == before) {
        say("timeout " + std::to_string(id) + " " + utf8(text));
      } else {
        say_text(id, text);
      }
    } else if (command == L"set") {
      SendMessageW(control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(rest.c_str()));
    } else if (command == L"click") {
      PostMessageW(control(id), BM_CLICK, 0, 0);
    } else if (command == L"slider") {
      HWND slider = control(id);
      SendMessageW(slider, TBM_SETPOS, TRUE, _wtoi(rest.c_str()));
      PostMessageW(main_window, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                   reinterpret_cast<LPARAM>(slider));
    } else if (command == L"ping") {
      ping(id);
    } else if (command == L"tabs") {
      tabs();
    } else if (command == L"colours") {
      colours(id, rest == L"none");
    } else if (command == L"pixels" || command == L"pixels-shown") {
      pixels_of_colour(id, rest, command == L"pixels-shown");
    } else if (command == L"png-colours") {
      png_colours(line.substr(12));
    } else if (command == L"size") {
      RECT r{};
      GetClientRect(control(id), &r);
      say("size " + std::to_string(r.right) + " " + std::to_string(r.bottom));
    } else if (command == L"move" || command == L"wheel" || command == L"drag") {
      std::vector<std::wstring> n = words_of(line, 6);
      auto number = [&](size_t i) { return i < n.size() ? _wtoi(n[i].c_str()) : 0; };
      HWND target = control(id);
      RECT client{};
      GetClientRect(target, &client);
      auto x = [&](size_t i) { return MulDiv(number(i), client.right, 1000); };
      auto y = [&](size_t i) { return MulDiv(number(i), client.bottom, 1000); };
      if (command == L"move") {
        send(target, WM_MOUSEMOVE, 0, mouse_at(x(2), y(3)));
      } else if (command == L"wheel") {
        // The wheel's place is in screen coordinates.
        POINT point{x(3), y(4)};
        ClientToScreen(target, &point);
        send(target, WM_MOUSEWHEEL, MAKEWPARAM(0, number(2)), mouse_at(point.x, point.y));
      } else {
        send(target, WM_LBUTTONDOWN, MK_LBUTTON, mouse_at(x(2), y(4)));
        send(target, WM_MOUSEMOVE, MK_LBUTTON, mouse_at(x(3), y(4)));
        send(target, WM_LBUTTONUP, 0, mouse_at(x(3), y(4)));
      }
      say(utf8(command) + " done");
    } else if (command == L"extent") {
      extent(control(id), rest, false);
    } else if (command == L"extent-shown") {
      extent(control(id), rest, true);
    } else if (command == L"grab") {
      // The left button pressed on the middle of WHAT's pixels, moved to X2 and let go.
      std::vector<std::wstring> n = words_of(line, 5);
      HWND target = control(id);
      RECT client{};
      GetClientRect(target, &client);
      RECT box = colour_box(target, colour_named(n.size() > 2 ? n[2] : L""));
      int x2 = MulDiv(n.size() > 3 ? _wtoi(n[3].c_str()) : 0, client.right, 1000);
      int y = MulDiv(n.size() > 4 ? _wtoi(n[4].c_str()) : 0, client.bottom, 1000);
      if (box.right < 0) {
        say("grab none");
      } else {
        int x1 = (box.left + box.right) / 2;
        send(target, WM_LBUTTONDOWN, MK_LBUTTON, mouse_at(x1, y));
        send(target, WM_MOUSEMOVE, MK_LBUTTON, mouse_at(x2, y));
        send(target, WM_LBUTTONUP, 0, mouse_at(x2, y));
        say("grab " + std::to_string(x1) + " " + std::to_string(x2));
      }
    } else if (command == L"tick") {
      SendMessageW(control(id), BM_SETCHECK, BST_CHECKED, 0);
      send(main_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
           reinterpret_cast<LPARAM>(control(id)));
      say("tick " + std::to_string(id));
    } else if (command == L"png-profile") {
      std::vector<std::wstring> n = words_of(line, 3);
      int width = 0, height = 0;
      HBITMAP bitmap = n.size() > 2 ? png_bitmap(n[2], width, height) : nullptr;
      say(bitmap == nullptr
              ? std::string("png-profile failed")
              : "png-profile" + profile_of(bitmap, width, height, _wtoi(n[1].c_str())));
      if (bitmap != nullptr) DeleteObject(bitmap);
    } else if (command == L"checked") {
      DWORD_PTR state = 0;
      SendMessageTimeoutW(control(id), BM_GETCHECK, 0, 0, SMTO_NORMAL, 10000, &state);
      say(std::string("checked ") + (state == BST_CHECKED ? "1" : "0"));
    } else if (command == L"position") {
      DWORD_PTR position = 0;
      SendMessageTimeoutW(control(id), TBM_GETPOS, 0, 0, SMTO_NORMAL, 10000, &position);
      say("position " + std::to_string(static_cast<long>(position)));
    } else if (command == L"command") {
      send(main_window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
      say("command " + std::to_string(id));
    } else if (command == L"select") {
      send(control(id), CB_SETCURSEL, _wtoi(rest.c_str()), 0);
      send(main_window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
           reinterpret_cast<LPARAM>(control(id)));
      say("select " + std::to_string(id) + " " + utf8(rest));
    } else if (command == L"key") {
      const std::pair<const wchar_t*, WPARAM> keys[] = {
          {L"left", VK_LEFT},    {L"right", VK_RIGHT},   {L"up", VK_UP},     {L"down", VK_DOWN},
          {L"pageup", VK_PRIOR}, {L"pagedown", VK_NEXT}, {L"home", VK_HOME}, {L"end", VK_END}};
      WPARAM key = 0;
      for (const auto& k : keys) {
        if (rest == k.first) key = k.second;
      }
      send(control(id), WM_KEYDOWN, key, 1);
      send(control(id), WM_KEYUP, key, 0xC0000001);  // let go: a slider ends its move
      RECT r;
      DeleteObject(capture_window(control(id), r));
      say("key " + utf8(rest));
    } else if (command == L"clock") {
      LARGE_INTEGER frequency, now;
      QueryPerformanceFrequency(&frequency);
      QueryPerformanceCounter(&now);
      char text[64];
      std::snprintf(text, sizeof text, "clock %.0f",
                    (now.QuadPart - started.QuadPart) * 1000.0 / frequency.QuadPart);
      say(text);
    } else if (command == L"point-at") {
      std::vector<std::wstring> n = words_of(line, 4);
      HWND target = control(id);
      RECT client{};
      GetClientRect(target, &client);
      int x = MulDiv(n.size() > 3 ? _wtoi(n[3].c_str()) : 0, client.right, 1000);
      int y = trace_row(target, n.size() > 2 ? _wtoi(n[2].c_str()) : 0, x);
      if (y < 0) {
        say("point-at none");
      } else {
        send(target, WM_MOUSEMOVE, 0, mouse_at(x, y));
        say("point-at " + std::to_string(x) + " " + std::to_string(y));
      }
    } else if (command == L"menu") {
      // What choosing the item sends its window. Its text, where this process can read the
      // panel's menu (Wine does not show another process's menus).
      std::wstring text = menu_item_text(GetMenu(main_window), id);
      PostMessageW(main_window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
      say("menu " + (text.empty() ? std::to_string(id) : utf8(text)));
    } else if (command == L"fill" || command == L"press" || command == L"dtext") {
      HWND dialog = own_dialog_with(id);
      if (dialog == nullptr) {
        say("timeout dialog with " + std::to_string(id));
      } else if (command == L"fill") {
        DWORD_PTR ignored;
        SendMessageTimeoutW(GetDlgItem(dialog, id), WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(rest.c_str()), SMTO_NORMAL, 10000, &ignored);
        say("fill " + std::to_string(id));
      } else if (command == L"press") {
        // Sent: the dialog has handled the click (and closed, or said why not) on return.
        send(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
             reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        say("press " + std::to_string(id));
      } else {
        say("dtext " + std::to_string(id) + " " + utf8(text_of(GetDlgItem(dialog, id))));
      }
    } else if (command == L"dwait") {
      HWND dialog = own_dialog_with(id);
      std::wstring text;
      bool held = false;
      for (DWORD start = GetTickCount();
           dialog != nullptr && !held && GetTickCount() - start < 60000; Sleep(20)) {
        text = text_of(GetDlgItem(dialog, id));
        held = text.find(rest) != std::wstring::npos;
      }
      say((held ? "dtext " : "timeout dtext ") + std::to_string(id) + " " + utf8(text));
    } else if (command == L"dpost") {
      HWND dialog = own_dialog_with(id);
      if (dialog == nullptr) {
        say("timeout dialog with " + std::to_string(id));
      } else {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        say("dpost " + std::to_string(id));
      }
    } else if (command == L"dselect" || command == L"dshot") {
      HWND dialog = own_dialog_with(id);
      if (dialog == nullptr) {
        say("timeout dialog with " + std::to_string(id));
      } else if (command == L"dselect") {
        HWND list = GetDlgItem(dialog, id);
        send(list, CB_SETCURSEL, _wtoi(rest.c_str()), 0);
        send(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        say("dselect " + std::to_string(id) + " " + utf8(rest));
      } else {
        RECT r;
        HBITMAP bitmap = capture_window(dialog, r);
        say(esao::panel::save_png(bitmap, rest) ? "dshot " + utf8(rest) : "dshot failed");
        DeleteObject(bitmap);
      }
    } else if (command == L"dialog-gone") {
      bool gone = own_dialog_gone(id);
      // What the dialog covered painted again before anything is looked at.
      settle(main_window);
      say(gone ? "dialog-gone " + std::to_string(id) : "timeout dialog-gone " + std::to_string(id));
    } else if (command == L"clipboard") {
      say("clipboard " + utf8(clipboard_text()));
    } else if (command == L"clipboard-picture") {
      clipboard_picture();
    } else if (command == L"box") {
      std::wstring answer = w.size() > 1 ? w[1] : L"";
      answer_box(answer == L"yes" ? IDYES : answer == L"no" ? IDNO : IDOK);
    } else if (command == L"drop") {
      send(control(id), CB_SHOWDROPDOWN, TRUE, 0);
      say("drop " + std::to_string(id));
    } else if (command == L"closed") {
      DWORD_PTR dropped = 1;
      for (DWORD start = GetTickCount(); GetTickCount() - start < 5000; Sleep(20)) {
        SendMessageTimeoutW(control(id), CB_GETDROPPEDSTATE, 0, 0, SMTO_NORMAL, 10000, &dropped);
        if (!dropped) break;
      }
      say(dropped ? "timeout closed " + std::to_string(id) : "closed " + std::to_string(id));
    } else if (command == L"enter") {
      // As a key pressed in the control: through the panel's message loop.
      PostMessageW(control(id), WM_KEYDOWN, VK_RETURN, 1);
      PostMessageW(control(id), WM_KEYUP, VK_RETURN, 0xC0000001);
    } else if (command == L"accel") {
      accelerator(argv[1], line.substr(6));
    } else if (command == L"layout") {
      say_layout();
    } else if (command == L"show") {
      ShowWindow(main_window, w.size() > 1 && w[1] == L"max" ? SW_MAXIMIZE : SW_RESTORE);
      settle(main_window);
      say("show " + (w.size() > 1 ? utf8(w[1]) : std::string()));
    } else if (command == L"resize") {
      std::vector<std::wstring> n = words_of(line, 3);
      send(main_window, WM_NULL, 0, 0);
      SetWindowPos(main_window, nullptr, 0, 0, n.size() > 1 ? _wtoi(n[1].c_str()) : 0,
                   n.size() > 2 ? _wtoi(n[2].c_str()) : 0,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      settle(main_window);
      RECT r;
      GetWindowRect(main_window, &r);
      say("resize " + std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
    } else if (command == L"stale") {
      stale(line.size() > 6 ? line.substr(6) : L"");
    } else if (command == L"dpi") {
      send(main_window, WM_DPICHANGED, MAKEWPARAM(id, id), 0);
      told_dpi = id;
      settle(main_window);
      say("dpi " + std::to_string(id));
    } else if (command == L"box-shot") {
      box_shot(line.substr(9));
    } else if (command == L"shot") {
      shot(line.substr(5));
    } else if (command == L"sleep") {
      Sleep(id);
    } else if (command == L"cpu") {
      FILETIME created, ended, kernel, user;
      GetProcessTimes(panel.hProcess, &created, &ended, &kernel, &user);
      auto seconds = [](const FILETIME& f) {
        return ((uint64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime) / 1e7;
      };
      char text[64];
      std::snprintf(text, sizeof text, "cpu %.3f", seconds(kernel) + seconds(user));
      say(text);
    } else if (command == L"dialog") {
      answer_dialog(line.substr(7));
    } else if (command == L"wait-lines") {
      wait_lines(w.size() > 1 ? w[1] : L"", _wtoi(rest.c_str()));
    } else if (command == L"write") {
      std::string text;
      for (wchar_t c : rest) text += static_cast<char>(c);  // ASCII
      for (size_t k; (k = text.find("\\n")) != std::string::npos;) {
        text = text.substr(0, k) + "\n" + text.substr(k + 2);
      }
      FILE* out = _wfopen(w.size() > 1 ? w[1].c_str() : L"", L"wb");
      bool wrote = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
      if (out != nullptr) wrote = std::fclose(out) == 0 && wrote;
      say(wrote ? "wrote" : "cannot write");
    } else if (command == L"close") {
      PostMessageW(main_window, WM_CLOSE, 0, 0);
    } else if (command == L"exit") {
      DWORD code = 259;
      for (int i = 0; i < 300 && !panel_ended(); ++i) {
        std::wstring text;
        if (message_box(text)) say("messagebox " + utf8(text));
        Sleep(100);
      }
      GetExitCodeProcess(panel.hProcess, &code);
      say("exit " + std::to_string(code));
    } else {
      say("unknown command " + utf8(command));
    }
    if (gave_up) {
      say("script ended at: " + utf8(line));
      break;
    }
  }
  if (panel.hProcess != nullptr && !panel_ended()) TerminateProcess(panel.hProcess, 1);
  return gave_up ? 3 : 0;
}

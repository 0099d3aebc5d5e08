// What a frame of the panel's strip chart costs off screen: 8 traces of 60,000 points each
// (10 minutes at 100 readings a second) drawn into an 800 x 500 bitmap, the decimation to
// pixel columns included. The panel's target: 5 ms a frame at most.
//   panel_chart_frames [--frames N]
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "panel/chart_draw.h"

// Builds synthetic readings and a memory bitmap, then times repeated draws of one view, first with
// its traces and then without, so the cost of the traces can be told from that of the axes.
int main(int argc, char** argv) {
  int frames = 200;
  if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) frames = std::atoi(argv[2]);
  const size_t n = 60000;
  std::vector<double> seconds(n);
  std::vector<std::vector<double>> volts(8, std::vector<double>(n));
  for (size_t i = 0; i < n; ++i) {
    seconds[i] = i * 0.01;
    // Each trace is a sine of its own frequency; the i % 7 term adds a ripple of 0 to 0.06, so
    // neighbouring points differ.
    for (int k = 0; k < 8; ++k)
      volts[k][i] = 4 * std::sin(seconds[i] * (k + 1) * 0.05) + (i % 7) * 0.01;
  }
  esao::panel::ChartView view;
  view.from = 0;
  view.to = 600;
  for (int k = 0; k < 8; ++k) view.traces.push_back({k, seconds.data(), volts[k].data(), n});

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 800;
  // A negative height makes the bitmap top-down: row 0 is the first in memory.
  info.bmiHeader.biHeight = -500;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(dc, bitmap);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  RECT bounds{0, 0, 800, 500};
  const esao::panel::Pixels pixels{static_cast<uint32_t*>(bits), 800, 500, true};

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  auto measure = [&](const char* what, esao::panel::ChartView shown) {
    std::vector<double> times;
    for (int f = 0; f < frames; ++f) {
      // Odd frames are drawn fitted and even ones not, so the figures mix both: 100 of each in 200
      // frames.
      shown.fitted = f % 2 == 1;
      LARGE_INTEGER start, end;
      QueryPerformanceCounter(&start);
      esao::panel::draw_chart(dc, bounds, shown, font, pixels);
      // GDI may batch its calls; flushing before the clock is read counts their work in this
      // frame.
      GdiFlush();
      QueryPerformanceCounter(&end);
      times.push_back((end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart);
    }
    // Sorted, the times give percentiles by index: of 200 frames, 100 is the median and 180 the
    // 90th.
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.2f ms, 90th %.2f ms, max %.2f ms over %d frames\n", what,
                times[times.size() / 2], times[times.size() * 9 / 10], times.back(), frames);
  };
  std::printf("chart frames off screen, 800 x 500 (target: 5 ms a frame)\n");
  measure("8 traces x 60000 points", view);
  esao::panel::ChartView axes = view;
  axes.traces.clear();
  measure("axes and ticks alone     ", axes);
  // The bitmap is still selected into the DC and could not be deleted before it.
  DeleteDC(dc);
  DeleteObject(bitmap);
  return 0;
}

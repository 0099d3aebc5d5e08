// The simulated interface driver: the five operations of the vendor's esaousb.dll with the
// same conventions, living inputs that look like a plugged interface (see sim_scenario.h),
// and scripting exports for tests (see esaousb_sim.h).
#include "simulator/esaousb_sim.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/vendor_api.h"
#include "fpu/x87.h"
#include "simulator/sim_scenario.h"

namespace {

namespace sim = esao::sim;

struct Input {
  bool scripted_raw = false;
  bool scripted_code = false;
  uint32_t raw = 0;
  uint32_t code = 0;
  uint32_t noise_state = 1;
};

// What the inputs carry when no test has scripted them: the built-in defaults, changed by
// the scenario file if there is one.
sim::Scenario scenario = sim::default_scenario();
std::string scenario_path;    // UTF-8; empty for the built-in defaults
std::string scenario_errors;  // "line N: why" lines of the scenario file

Input inputs[sim::kInputCount];
bool output_set[sim::kOutputCount];
uint64_t output_bits[sim::kOutputCount];

SimCall call_log[SIM_LOG_CAPACITY];
uint32_t call_count;

// The simulation clock: seconds since load (or since SimReset), or a fixed time.
LARGE_INTEGER clock_origin;
double clock_frequency = 1.0;
bool clock_frozen = false;
double frozen_seconds = 0.0;

// The optional text log of start-up and output calls.
HANDLE log_handle = INVALID_HANDLE_VALUE;
bool log_to_stderr = false;

void log_call(int32_t op, int32_t argument, uint64_t volts_bits = 0) {
  call_log[call_count % SIM_LOG_CAPACITY] = {op, argument, volts_bits};
  ++call_count;
}

bool is_input(int32_t channel) { return channel >= 0 && channel < sim::kInputCount; }

void reset_inputs() {
  for (int i = 0; i < sim::kInputCount; ++i) {
    inputs[i] = Input{};
    inputs[i].noise_state = sim::noise_seed(scenario.seed, i);
  }
}

double seconds_now() {
  if (clock_frozen) return frozen_seconds;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart - clock_origin.QuadPart) / clock_frequency;
}

void write_to(HANDLE handle, const std::string& text) {
  DWORD written;
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr) {
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

bool logging() { return log_to_stderr || log_handle != INVALID_HANDLE_VALUE; }

// One line of the text log, stamped with the simulation clock. Runs under the caller's x87
// setting, which may unmask exceptions: the formatting gets its own.
void log_line(const char* format, ...) {
  esao::x87::ExtendedPrecision guard;
  char text[256];
  int length = std::snprintf(text, sizeof text, "%10.3f s  ", seconds_now());
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text + length, sizeof text - length, format, arguments);
  va_end(arguments);
  std::string line = std::string(text) + "\n";
  if (log_to_stderr) write_to(GetStdHandle(STD_ERROR_HANDLE), line);
  write_to(log_handle, line);
}

// The voltage travels as bits up to here: loading a signalling NaN into the x87 unit under
// the host's setting could raise.
void log_output(int32_t channel, uint64_t bits) {
  esao::x87::ExtendedPrecision guard;
  double volts;
  std::memcpy(&volts, &bits, sizeof volts);
  log_line("DRVMetValeur(output %d, %.17g V)", static_cast<int>(channel), volts);
}

void complain(const std::string& message) {
  std::string line = "esaousb simulator: " + message + "\n";
  write_to(GetStdHandle(STD_ERROR_HANDLE), line);
  if (!log_to_stderr) write_to(log_handle, line);
}

std::string utf8_of(const std::wstring& text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string utf8(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

std::wstring environment(const wchar_t* name) {
  wchar_t buffer[1024];
  DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
  if (length == 0 || length >= 1024) return {};
  return std::wstring(buffer, length);
}

// A path from the environment as Windows reads it: under Wine, a Unix path ("/home/...") is
// converted by Wine itself; on Windows the function is absent and the path stays as given.
std::wstring windows_path(const std::wstring& path) {
  if (path.empty() || path[0] != L'/') return path;
  using Convert = wchar_t* (*)(const char*);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  FARPROC address = kernel ? GetProcAddress(kernel, "wine_get_dos_file_name") : nullptr;
  if (address == nullptr) return path;
  Convert convert = reinterpret_cast<Convert>(reinterpret_cast<void (*)()>(address));
  wchar_t* converted = convert(utf8_of(path).c_str());
  if (converted == nullptr) return path;
  std::wstring result(converted);
  HeapFree(GetProcessHeap(), 0, converted);
  return result;
}

bool read_file(const std::wstring& path, std::string& contents) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[4096];
  DWORD got;
  contents.clear();
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    contents.append(buffer, got);
    if (contents.size() > (1u << 20)) break;  // a scenario is a few lines
  }
  CloseHandle(file);
  return true;
}

void open_log() {
  std::wstring target = windows_path(environment(L"ESAOUSB_SIM_LOG"));
  if (target.empty()) return;
  if (target == L"stderr") {
    log_to_stderr = true;
    return;
  }
  log_handle = CreateFileW(target.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log_handle == INVALID_HANDLE_VALUE) {
    complain("cannot open the log file " + utf8_of(target) + " (ESAOUSB_SIM_LOG)");
  }
}

// The scenario named by ESAOUSB_SIM_SCENARIO, or else esaousb_scenario.txt next to this DLL.
void load_scenario(HINSTANCE self) {
  std::wstring path = windows_path(environment(L"ESAOUSB_SIM_SCENARIO"));
  bool named = !path.empty();
  if (!named) {
    wchar_t module[MAX_PATH];
    DWORD length = GetModuleFileNameW(self, module, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    path.assign(module, length);
    size_t slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash + 1);
    path += L"esaousb_scenario.txt";
  }
  std::string text;
  if (!read_file(path, text)) {
    if (named) {
      complain("cannot read the scenario " + utf8_of(path) +
               " (ESAOUSB_SIM_SCENARIO); using the built-in inputs");
      scenario_errors = "cannot read the file\n";
    }
    return;
  }
  scenario_path = utf8_of(path);
  sim::apply_scenario(text, scenario, scenario_errors);
  size_t start = 0;
  while (start < scenario_errors.size()) {
    size_t end = scenario_errors.find('\n', start);
    complain(scenario_path + ": " + scenario_errors.substr(start, end - start) + " (line ignored)");
    start = end + 1;
  }
}

void start_clock() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  clock_frequency = static_cast<double>(frequency.QuadPart);
  QueryPerformanceCounter(&clock_origin);
  std::wstring fixed = environment(L"ESAOUSB_SIM_TIME");
  if (!fixed.empty()) {
    wchar_t* end;
    double seconds = std::wcstod(fixed.c_str(), &end);
    if (*end == 0) {
      clock_frozen = true;
      frozen_seconds = seconds;
    } else {
      complain("ESAOUSB_SIM_TIME is not a number of seconds; the clock runs");
    }
  }
}

// The living reading of an unscripted input, under a setting of our own: the host may have
// unmasked floating-point exceptions or chosen another rounding.
uint32_t living_reading(int channel) {
  esao::x87::ExtendedPrecision guard;
  double output_volts[sim::kOutputCount] = {0.0, 0.0};
  for (int output = 0; output < sim::kOutputCount; ++output) {
    if (output_set[output]) std::memcpy(&output_volts[output], &output_bits[output], 8);
  }
  return sim::raw_reading(scenario.inputs[channel].signal, seconds_now(),
                          inputs[channel].noise_state, output_volts);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(self);
    open_log();
    start_clock();
    load_scenario(self);
    reset_inputs();
  }
  return TRUE;
}

// StartDll takes its argument in EAX and nothing on the stack.
ESAO_DRIVER_EAX_CALL void StartDll(int32_t code) {
  log_call(SIM_OP_START_DLL, code);
  if (logging()) log_line("StartDll(%d)", static_cast<int>(code));
}

ESAO_DRIVER_CALL void DRVInitInterface() {
  log_call(SIM_OP_INIT_INTERFACE, 0);
  if (logging()) log_line("DRVInitInterface()");
}

// Only the low 16 bits of the channel are meaningful.
ESAO_DRIVER_CALL uint32_t DRVCodeCanal(int32_t channel) {
  log_call(SIM_OP_CODE_CANAL, channel);
  int32_t input = channel & 0xFFFF;
  if (!is_input(input)) return 0;
  return inputs[input].scripted_code ? inputs[input].code : scenario.inputs[input].sensor_code;
}

ESAO_DRIVER_CALL uint32_t DRVContenuCanal(int32_t channel) {
  log_call(SIM_OP_CONTENU_CANAL, channel);
  if (!is_input(channel)) return 0;
  return inputs[channel].scripted_raw ? inputs[channel].raw : living_reading(channel);
}

ESAO_DRIVER_CALL void DRVMetValeur(int32_t channel, double volts) {
  uint64_t bits;
  std::memcpy(&bits, &volts, sizeof bits);
  log_call(SIM_OP_MET_VALEUR, channel, bits);
  int32_t output = channel & 0xFFFF;
  if (output == 0 || output == 1) {
    output_set[output] = true;
    output_bits[output] = bits;
  }
  if (logging()) log_output(channel, bits);
}

void SimSetRawReading(int32_t channel, uint32_t result) {
  if (!is_input(channel)) return;
  inputs[channel].scripted_raw = true;
  inputs[channel].raw = result;
}

void SimSetSensorCode(int32_t channel, uint32_t result) {
  if (!is_input(channel)) return;
  inputs[channel].scripted_code = true;
  inputs[channel].code = result;
}

void SimReset(void) {
  reset_inputs();
  output_set[0] = output_set[1] = false;
  QueryPerformanceCounter(&clock_origin);
  SimClearLog();
}

int32_t SimGetOutputBits(int32_t channel, uint64_t* bits) {
  if ((channel != 0 && channel != 1) || !output_set[channel] || bits == nullptr) return 0;
  *bits = output_bits[channel];
  return 1;
}

uint32_t SimCallCount(void) { return call_count; }

int32_t SimGetCall(uint32_t index, SimCall* call) {
  if (call == nullptr || index >= call_count) return 0;
  if (call_count > SIM_LOG_CAPACITY && index < call_count - SIM_LOG_CAPACITY) return 0;
  *call = call_log[index % SIM_LOG_CAPACITY];
  return 1;
}

void SimClearLog(void) { call_count = 0; }

const char* SimScenarioPath(void) { return scenario_path.c_str(); }

const char* SimScenarioErrors(void) { return scenario_errors.c_str(); }

const char* SimDescribeInput(int32_t channel) {
  static std::string descriptions[sim::kInputCount];
  if (!is_input(channel)) return "";
  esao::x87::ExtendedPrecision guard;
  sim::Scenario effective = scenario;
  sim::InputSetup& setup = effective.inputs[channel];
  const Input& input = inputs[channel];
  if (input.scripted_code) setup.sensor_code = input.code;
  if (input.scripted_raw) setup.signal = sim::Signal{sim::SignalKind::kRaw, 0, 0, 1, input.raw, 0};
  descriptions[channel] = sim::describe_input(effective, channel);
  if (input.scripted_code || input.scripted_raw) descriptions[channel] += " (scripted)";
  return descriptions[channel].c_str();
}

}  // extern "C"

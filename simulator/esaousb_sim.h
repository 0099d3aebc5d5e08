/* Scripting interface of the simulated interface driver (esaousb.dll).
 *
 * Besides the five driver operations, the simulator exports these cdecl functions so that
 * tests and host developers can script it: set what an input reads and which sensor it
 * reports (full 32-bit driver results, so the upper 16 bits can carry garbage), read back
 * the last voltage set on each output with its exact bits, and read the call log.
 *
 * Unscripted inputs are alive: each carries a sensor code and a moving signal, from the
 * built-in defaults or from a scenario file (ESAOUSB_SIM_SCENARIO, or esaousb_scenario.txt
 * next to the simulator), which can also unplug the interface, add latency and faults and
 * schedule changes; the format is in SCENARIO.md (docs/scenario.md). Environment:
 *   ESAOUSB_SIM_SCENARIO  path of the scenario file (read again when it changes)
 *   ESAOUSB_SIM_TIME      freezes the simulation clock at this many seconds (for tests)
 *   ESAOUSB_SIM_TICK      moves that clock on by this many seconds at every driver call
 *   ESAOUSB_SIM_LOG       appends start-up, output calls and scenario events to this file
 *                         ("stderr": there)
 *   ESAOUSB_SIM_RECORD    writes every driver call to this file as CSV; the file is this
 *                         simulator's alone while its process runs (a second simulator
 *                         given it records nothing and says so)
 *
 * Every function here is cdecl. A returned text stays valid until the same thread calls the
 * same function again (for SimDescribeInput: for the same input). The simulator may be
 * called from several threads at once (the library it stands under may not): each call,
 * driver operation or scripting, is made whole before the next. */
#ifndef ESAOUSB_SIM_H
#define ESAOUSB_SIM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The driver operations, as they appear in the call log. */
enum {
  SIM_OP_START_DLL = 1,
  SIM_OP_INIT_INTERFACE = 2,
  SIM_OP_CODE_CANAL = 3,
  SIM_OP_CONTENU_CANAL = 4,
  SIM_OP_MET_VALEUR = 5
};

typedef struct SimCall {
  int32_t op;          /* SIM_OP_... */
  int32_t argument;    /* channel, or the code given to StartDll; 0 for DRVInitInterface */
  uint64_t volts_bits; /* DRVMetValeur: the voltage's bits as received */
} SimCall;

/* Fixes the 32-bit result of DRVContenuCanal / DRVCodeCanal for input 0..7. A scripted
 * reading or code overrides the input's living signal until SimReset. */
void SimSetRawReading(int32_t channel, uint32_t result);
void SimSetSensorCode(int32_t channel, uint32_t result);
/* Back to the default readings and sensors (those of the scenario, noise generators and
 * clock restarted); clears the log and the outputs. */
void SimReset(void);

/* 1 and the bits of the last voltage set on output 0 or 1, or 0 if none was set. */
int32_t SimGetOutputBits(int32_t channel, uint64_t* bits);

/* The call log: the number of calls since the last clear, and call `index` (0 = first) of
 * the last SIM_LOG_CAPACITY; returns 0 when the index is out of the log. */
#define SIM_LOG_CAPACITY 4096
uint32_t SimCallCount(void);
int32_t SimGetCall(uint32_t index, SimCall* call);
void SimClearLog(void);

/* The scenario file named or found (UTF-8 path; empty text when there is none), and the
 * messages of its latest reading, one "line N: why" per line, at most ten of each kind and
 * then "and N more errors" (empty text when there are none). A file with errors is not
 * applied at all. Warnings (a line that repeats another's subject) do not stop it. */
const char* SimScenarioPath(void);
const char* SimScenarioErrors(void);
const char* SimScenarioWarnings(void);
/* One line saying what is in use: the file's path, "built-in inputs (no scenario file)",
 * or the path with why it is not (or no longer) what the file says. */
const char* SimScenarioSummary(void);
/* What input 0..7 carries now, as a scenario line with its faults ("input A0 sensor 31 sine
 * 0 4 20 stuck"), followed by " (scripted)" when a test has fixed its reading or code and
 * " (unplugged)" while the interface is; "" for other channels. */
const char* SimDescribeInput(int32_t channel);
/* The interface's own state as scenario lines, one a line: "unplug", "unplugged reading R
 * code C", "latency MS JITTER", "output N ignores", then the scheduled changes still to come
 * ("at 10 plug"); empty text for a plugged, prompt interface with nothing scheduled. */
const char* SimDescribeInterface(void);
/* Reads `text` (UTF-8) as a scenario file and, when it has no errors, puts it in place of the
 * scenario in use, as the clock reads now; files it names are found from the current folder.
 * Returns 0 when applied, else the number of errors (see SimScenarioErrors). */
int32_t SimApplyScenario(const char* text);

/* Why the record named by ESAOUSB_SIM_RECORD is not, or no longer, written: another
 * simulator records to that file, it cannot be opened, or a write failed (a full disk); the
 * same text the simulator printed once on the standard error and in its log. Empty text when
 * no record was asked for, or every call so far is recorded. */
const char* SimRecordProblem(void);

#ifdef __cplusplus
}
#endif

#endif

// What the simulator writes on Windows: messages for the user (the standard error, and the
// log), the text log (ESAOUSB_SIM_LOG) and the record of every call (ESAOUSB_SIM_RECORD).
// Their state is one struct, set up at load; the writes come from the simulation's calls,
// under its lock.
#pragma once

#include <string>

namespace esao::sim::runtime {

// At load: the log and the record the environment asks for.
void open_log();
void open_record();

// A message for the user: "esaousb simulator: MESSAGE" on the standard error, and in the log.
void say(const std::string& message);

// Whether there is a log, and one line of it (stamped by the caller).
bool logging();
void write_log(const std::string& line);

// Whether a record was asked for, and one line of it (with its line end). A write that fails
// stops the record, and says so once.
bool recording();
void write_record(const std::string& line);

// Why the record asked for is not, or no longer, written ("" when none was asked for, or
// every call so far is in it).
const std::string& record_failure();

}  // namespace esao::sim::runtime

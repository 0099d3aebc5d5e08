// Files the simulator reads on Windows: a scenario, and the files its replays name.
#pragma once

#include <cstdint>
#include <string>

#include "simulator/scenario_reader.h"

namespace esao::sim::runtime {

// Reads a whole file of at most `limit` bytes; `size` is its size even when it is larger
// (then nothing is read). False, and why not, when it cannot be read.
bool read_file(const std::wstring& path, uint64_t limit, std::string& contents, uint64_t& size,
               std::string& why);

// The folder of `path`, with its separator; "" when it has none.
std::wstring folder_of(const std::wstring& path);

// Loads the files a scenario names, a name relative to `folder` ("" for the current one).
FileLoader loader_in(const std::wstring& folder);

}  // namespace esao::sim::runtime

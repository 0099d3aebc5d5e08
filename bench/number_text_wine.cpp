// The number-text conversions against the C and C++ libraries, as a plain program that also
// runs in the 32-bit build under Wine (scripts/wine-run): every input set is first checked
// against the literal steps, then every speed-up is printed next to its target.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/number_text_inputs.h"
#include "bench/number_text_ratios.h"

int main() {
  using namespace esao::bench;
  int mismatches = check_writer(voltage_values(), "voltages") +
                   check_writer(whole_range_values(), "whole range");
  for (const std::vector<std::string>& texts :
       {typical_texts(), std::vector<std::string>(kInputs, "-7.77000000000000E+002"),
        std::vector<std::string>(kInputs, "1e-2147483647"), long_texts()}) {
    mismatches += check_reader(texts, "texts");
  }
  const int missed = print_speed_ups();
  std::printf("Targets missed: %d\n", missed);
  std::printf("Outputs checked against the literal steps: %s\n",
              mismatches == 0 ? "all equal" : "MISMATCHES (see warnings)");
  return mismatches == 0 ? 0 : 1;
}

/*
 * Defines the single power table the conversions share.
 */
#include "forms/number_text/powers_of_ten.h"

namespace esao {

// Without the header's extern declaration, constexpr would make this internal.
constexpr std::array<long double, kLargestPowerOfTen + 1> kPowersOfTen =
    chain_of_powers_of_ten<kLargestPowerOfTen + 1>();

}  // namespace esao

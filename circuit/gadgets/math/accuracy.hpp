#ifndef CIRCUIT_GADGETS_MATH_ACCURACY_HPP_
#define CIRCUIT_GADGETS_MATH_ACCURACY_HPP_

#include <cstdint>

namespace pelm {

/// How far below an exact value a rounded one may lie: rounded ≥ exact · numerator / denominator.
struct Accuracy {
    uint32_t numerator;
    uint32_t denominator;
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_ACCURACY_HPP_

#pragma once
// The non-adjacent form of a positive integer: the signed-digit expansion with the fewest non-zero digits,
// used for the fixed exponents of the pairing (the ate loop count 6z + 2 and the curve parameter z).

#include <cstdint>

namespace mcl {
namespace bn {
namespace local {

// digit[i] in {-1, 0, 1}, least significant first; digit[length - 1] is 1 and no two adjacent digits are
// non-zero. A square-and-multiply over it needs nonZero - 1 products instead of one per set bit, and a
// digit -1 costs no more than +1 wherever negation is cheap (points, unitary field elements).
struct SignedDigits {
    static constexpr int kMaxDigits = 130;
    int8_t digit[kMaxDigits];
    int length;
    int nonZero;
};

// Needs n > 0.
constexpr SignedDigits nonAdjacentForm(unsigned __int128 n) {
    SignedDigits s{};
    while (n != 0) {
        int8_t d = 0;
        if ((n & 1) != 0) {
            d = (n & 3) == 1 ? 1 : -1;
            n = d == 1 ? n - 1 : n + 1;
            ++s.nonZero;
        }
        s.digit[s.length++] = d;
        n >>= 1;
    }
    return s;
}

}  // namespace local
}  // namespace bn
}  // namespace mcl

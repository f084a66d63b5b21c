#pragma once
// The signed-digit form of the optimal ate loop count 6z + 2, from which the G2 precomputation and the
// Miller loops take their common schedule.

#include <cstddef>
#include <cstdint>

namespace mcl {
namespace bn {
namespace local {

// The non-adjacent form of 6z + 2, least significant digit first: digit[i] in {-1, 0, 1}, digit[length - 1]
// is 1, and no two adjacent digits are non-zero. The loop doubles once per digit below the top one and adds
// +-Q after each non-zero digit; two Frobenius lines follow. Fewer non-zero digits than the binary form
// means fewer line coefficients and fewer sparse products.
struct AteLoop {
    static constexpr int kMaxDigits = 72;
    int8_t digit[kMaxDigits];
    int length;
    // One line per doubling, one per addition, and the two Frobenius lines.
    size_t coeffCount;
};

constexpr AteLoop makeAteLoop(uint64_t z) {
    AteLoop loop{};
    unsigned __int128 n = static_cast<unsigned __int128>(z) * 6 + 2;
    int additions = 0;
    while (n != 0) {
        int8_t d = 0;
        if ((n & 1) != 0) {
            d = (n & 3) == 1 ? 1 : -1;
            n = d == 1 ? n - 1 : n + 1;
            ++additions;
        }
        loop.digit[loop.length++] = d;
        n >>= 1;
    }
    loop.coeffCount = static_cast<size_t>(loop.length - 1) + static_cast<size_t>(additions - 1) + 2;
    return loop;
}

}  // namespace local
}  // namespace bn
}  // namespace mcl

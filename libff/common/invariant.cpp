/*
 * Flushes standard error before aborting, so the message is out before the process ends.
 */
#include "libff/common/invariant.hpp"

#include <cstdio>
#include <cstdlib>

namespace libff {

void invariant_violated(const char* condition) {
    std::fprintf(stderr, "invariant violated: %s\n", condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace libff

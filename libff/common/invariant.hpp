#ifndef LIBFF_COMMON_INVARIANT_HPP_
#define LIBFF_COMMON_INVARIANT_HPP_

namespace libff {

// Writes "invariant violated: <condition>" to standard error and aborts the process. Reserved for
// conditions that our own code guarantees; bad input from outside is reported with exceptions instead.
[[noreturn]] void invariant_violated(const char* condition);

// Always-on check (independent of NDEBUG) of an invariant of our own code; ends the process when it
// does not hold. Thread-safe.
inline void enforce_invariant(bool holds, const char* condition) {
    if (__builtin_expect(!holds, 0)) {
        invariant_violated(condition);
    }
}

}  // namespace libff

#endif  // LIBFF_COMMON_INVARIANT_HPP_

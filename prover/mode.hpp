#ifndef PROVER_MODE_HPP_
#define PROVER_MODE_HPP_

/// What block pools created while this mode is set can do. A pool keeps the mode it was built with.
enum class Mode : int {
    /// One prover per CUDA device, with the proving and the verification key (the default).
    PROVE = 0,
    /// The verification key only and no provers: such a pool refuses proof tasks.
    VERIFY = 1,
};

// The embedding interface hands the mode over as an int.
static_assert(sizeof(Mode) == sizeof(int));

#endif  // PROVER_MODE_HPP_

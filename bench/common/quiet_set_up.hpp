#ifndef BENCH_COMMON_QUIET_SET_UP_HPP_
#define BENCH_COMMON_QUIET_SET_UP_HPP_

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/common/profiling.hpp"

namespace pelm_bench {

// The curve set-up (done once, however often called) with libff's profiling output off, so that the
// benchmark's report is not interleaved with timing lines. Any case may call it first.
inline void quiet_set_up() {
    libff::mcl_bn128_pp::init_public_params();
    libff::inhibit_profiling_info = true;
    libff::inhibit_profiling_counters = true;
}

}  // namespace pelm_bench

#endif  // BENCH_COMMON_QUIET_SET_UP_HPP_

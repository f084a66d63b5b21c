#ifndef LIBSNARK_COMMON_CONFIG_HPP_
#define LIBSNARK_COMMON_CONFIG_HPP_

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace libsnark {

/// Tuning settings that travel with every prover: FFT domain kind and leading stage radixes, window
/// width of the multi-exponentiations and the CUDA device of the proof. A plain copyable value; read
/// concurrently by the query threads of a proof, never written while a proof runs.
struct Config {
    /// Every field at its default; `num_threads` is the OpenMP runtime's maximum thread count now.
    Config();

    /// Recorded only; OpenMP teams use the runtime's own default.
    uint32_t num_threads;
    /// Copied into the staged domain's FFT state; changes no computed value.
    bool smt = false;
    /// Domain kind: exactly "basic_radix2" selects the basic radix-2 domain, anything else the staged one.
    std::string fft = "recursive";
    /// Radixes of the leading stages of the staged domain, in order; the domain chooses the rest.
    std::vector<uint32_t> radixes;
    /// Recorded only.
    bool swapAB = true;
    /// Window width in bits of every bucket multi-exponentiation; 0 means 16 for the CPU method and, for the
    /// GPU method, the width that suits the number of points (libff::gpu_multi_exp_window_width).
    uint32_t multi_exp_c = 0;
    /// Selects the inner-loop variant of the CPU multi-exponentiation; 0 is the plain bucket loop.
    uint32_t multi_exp_prefetch_locality = 0;
    /// Recorded only.
    uint32_t prefetch_stride = 128;
    /// Recorded only.
    uint32_t multi_exp_look_ahead = 1;
    /// CUDA device index of the proof, set by the service before each proof; not part of the JSON form.
    int32_t device = 0;
};

/// Fills `config` from the JSON object `j`, visiting the keys "num_threads", "smt", "fft", "radixes",
/// "swapAB", "multi_exp_c", "multi_exp_prefetch_locality", "prefetch_stride", "multi_exp_look_ahead" in
/// this order; absent keys keep their fields, `device` is never read, and a `j` that is not an object
/// changes nothing. Unsigned fields (and the elements of "radixes", which replace the list) take any
/// number that is not negative, or a boolean: integers wrap modulo 2^32, floating-point values are
/// truncated toward zero and then wrapped, true is 1. "smt" and "swapAB" take only booleans, "fft" only a
/// string.
/// Failure: a value of another type throws the JSON library's type error 302 ("type must be number, but
/// is ...", "type must be boolean, but is ...", "type must be string, but is ...", "type must be array,
/// but is ..."); a negative number throws std::out_of_range ("config: \"key\" must not be negative, got
/// -1"); a non-finite floating-point value throws std::invalid_argument. Keys visited before the failing
/// one keep their new values; "radixes" is replaced only when every element is accepted.
void from_json(const nlohmann::json& j, Config& config);

}  // namespace libsnark

#endif  // LIBSNARK_COMMON_CONFIG_HPP_

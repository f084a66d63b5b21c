#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/get_domain.hpp"

#include <cstdint>

#include "libfqfft/evaluation_domain/domains/basic_radix2_domain.hpp"
#include "libfqfft/evaluation_domain/domains/recursive_domain.hpp"

namespace ethsnarks {

std::shared_ptr<libfqfft::evaluation_domain<FieldT>> get_domain(
    ProtoboardT& pb, const libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>& /*pk*/,
    const libsnark::Config& config) {
    // 64-bit arithmetic: a sum that wrapped at 32 bits would give a domain too small for the rows.
    const uint64_t n = pb.constraint_system.primary_input_size + pb.constraint_system.constraints.size();
    uint64_t m = n;
    for (unsigned shift = 1; shift < 64; shift <<= 1) {
        m |= m >> shift;
    }
    m += 1;
    if (config.fft == "basic_radix2") {
        return std::make_shared<libfqfft::basic_radix2_domain<FieldT>>(m);
    }
    return std::make_shared<libfqfft::recursive_domain<FieldT>>(m, config);
}

}  // namespace ethsnarks

#include "ethsnarks/src/gadgets/poseidon/poseidon_constants.hpp"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "ethsnarks/src/hash/blake2b.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "libff/common/invariant.hpp"

namespace ethsnarks {

namespace {

typedef libff::mcl_bn128_Fr FieldT;

constexpr size_t max_digest_length = 32;

// One byte more than the whole bytes of the modulus, so the digests cover every field element.
size_t digest_length() {
    const size_t length = FieldT::num_bits / 8 + 1;
    libff::enforce_invariant(FieldT::num_bits != 0 && length <= max_digest_length,
                             "FieldT::num_bits != 0 && digest_length <= 32");
    return length;
}

// The digest read as an unsigned integer, least significant byte first, reduced modulo r.
FieldT digest_to_element(const uint8_t* digest, size_t length) {
    libff::bigint<4> value;
    for (size_t i = 0; i < length; ++i) {
        value.data[i / 8] |= static_cast<mp_limb_t>(digest[i]) << (8 * (i % 8));
    }
    return FieldT(value);
}

// Appends n elements of the chain of seed: the first from the digest of the seed text, each further one
// from the digest of the previous digest.
void poseidon_constants_fill(const std::string& seed, unsigned n, std::vector<FieldT>& result) {
    if (n == 0) {
        return;
    }
    const size_t length = digest_length();
    uint8_t digest[max_digest_length];
    blake2b(digest, length, nullptr, 0, seed.data(), seed.size());
    result.reserve(result.size() + n);
    result.push_back(digest_to_element(digest, length));
    for (unsigned k = 1; k < n; ++k) {
        blake2b(digest, length, nullptr, 0, digest, length);
        result.push_back(digest_to_element(digest, length));
    }
}

// Appends the t x t Cauchy matrix 1 / (c[i] - c[t + j]) over the first 2t elements of the chain of seed.
void poseidon_matrix_fill(const std::string& seed, unsigned t, std::vector<FieldT>& result) {
    std::vector<FieldT> c;
    poseidon_constants_fill(seed, 2 * t, c);
    result.reserve(result.size() + t * t);
    for (unsigned i = 0; i < t; ++i) {
        for (unsigned j = 0; j < t; ++j) {
            result.push_back((c[i] - c[t + j]).inverse());
        }
    }
}

}  // namespace

template <unsigned param_t, unsigned param_F, unsigned param_P>
const PoseidonConstants& poseidon_params() {
    // Never destroyed: the Poseidon templates keep references into it until the process ends, also while
    // other threads may still compute witnesses during exit.
    static PoseidonConstants& constants = *new PoseidonConstants;
    static std::once_flag flag;
    std::call_once(flag, [] {
        poseidon_constants_fill("poseidon_constants", param_F + param_P, constants.C);
        poseidon_matrix_fill("poseidon_matrix_0000", param_t, constants.M);
    });
    return constants;
}

template const PoseidonConstants& poseidon_params<5, 6, 52>();
template const PoseidonConstants& poseidon_params<6, 6, 52>();
template const PoseidonConstants& poseidon_params<8, 6, 53>();
template const PoseidonConstants& poseidon_params<9, 6, 53>();

}  // namespace ethsnarks

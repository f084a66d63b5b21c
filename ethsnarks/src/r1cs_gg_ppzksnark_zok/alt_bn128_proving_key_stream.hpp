#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_ALT_BN128_PROVING_KEY_STREAM_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_ALT_BN128_PROVING_KEY_STREAM_HPP_

#include <istream>

#include "libff/algebra/curves/alt_bn128/alt_bn128_pp.hpp"
#include "libsnark/common/data_structures/sparse_vector.hpp"
#include "libsnark/knowledge_commitment/knowledge_commitment.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key.hpp"

// Readers of full proving-key files written over the reference curve: the layout of our full key file
// (decimal number lines for counts, domain sizes and indices; the five points, A_query as a counted
// vector, B_query as a sparse vector of knowledge commitments, H_query, L_query), with every point in
// the reference curve's record (flag, then affine x and y as Montgomery limbs).
//
// Such files come from outside, so everything read is checked: a stream that ends or fails inside a
// record, a number line without digits or beyond 64 bits, a bad flag, a coordinate not below q, indices
// not strictly increasing or not below the domain size, or a value count that differs from the index
// count throws std::runtime_error naming the member, sets the stream's fail state and leaves the target
// unchanged. Counts are not trusted for memory. Points get no curve check. Needs the reference curve's
// set-up; several threads may read at once, each with its own stream and target.

namespace libsnark {

using alt_bn128_knowledge_commitment = knowledge_commitment<libff::alt_bn128_G2, libff::alt_bn128_G1>;

/// Domain size line, index count line, one line per index, value count line, then per value the G2
/// record of g2_part followed by the G1 record of g1_part.
std::istream& operator>>(std::istream& in, sparse_vector<alt_bn128_knowledge_commitment>& v);

/// alpha_g1, beta_g1, beta_g2, delta_g1, delta_g2, A_query, B_query, H_query, L_query.
std::istream& operator>>(std::istream& in, r1cs_gg_ppzksnark_zok_proving_key<libff::alt_bn128_pp>& pk);

}  // namespace libsnark

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_ALT_BN128_PROVING_KEY_STREAM_HPP_

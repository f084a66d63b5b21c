#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_STREAM_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_STREAM_HPP_

#include <istream>
#include <ostream>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_encoding.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libsnark/common/data_structures/sparse_vector.hpp"
#include "libsnark/knowledge_commitment/knowledge_commitment.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_nozk.hpp"

// The proving-key stream file: decimal number lines ("digits\n") for counts, domain sizes and indices,
// and the point records of libff's key-file encoding (G1 97 bytes, G2 193 bytes, flag byte '0' or '1'
// first) back to back, with no header, separator or checksum.
//
// Writers emit the members in declared order and never fail on their own; stream errors stay in the
// stream state. Readers check everything they read and build the record aside: a stream that ends or
// fails inside a record, a number line without digits or beyond 64 bits, a flag byte other than '0' or
// '1', a coordinate not below q, indices not strictly increasing or not below the domain size, or an
// index count that differs from the value count throws std::runtime_error naming the member, sets the
// stream's fail state and leaves the target unchanged. Counts are not trusted for memory: lists grow with
// the records actually read. A number line may be preceded by white space; the one byte after its digits
// is consumed whatever it is. Points get no curve check. Everything here needs the curve set-up (the
// value one); several threads may read or write at once, each with its own stream and target.

namespace libsnark {

using mcl_bn128_knowledge_commitment = knowledge_commitment<libff::mcl_bn128_G2, libff::mcl_bn128_G1>;

// 290 bytes: the G2 record of g2_part, then the G1 record of g1_part.
std::ostream& operator<<(std::ostream& out, const mcl_bn128_knowledge_commitment& kc);
std::istream& operator>>(std::istream& in, mcl_bn128_knowledge_commitment& kc);

// Domain size line, index count line, one line per index, value count line, then the value records.
std::ostream& operator<<(std::ostream& out, const sparse_vector<libff::mcl_bn128_G1>& v);
std::istream& operator>>(std::istream& in, sparse_vector<libff::mcl_bn128_G1>& v);
std::ostream& operator<<(std::ostream& out, const sparse_vector<libff::mcl_bn128_G2>& v);
std::istream& operator>>(std::istream& in, sparse_vector<libff::mcl_bn128_G2>& v);
std::ostream& operator<<(std::ostream& out, const sparse_vector<mcl_bn128_knowledge_commitment>& v);
std::istream& operator>>(std::istream& in, sparse_vector<mcl_bn128_knowledge_commitment>& v);

// The nozk key file: alpha_g1, beta_g1, beta_g2, delta_g1, delta_g2, then A_query and B_query as sparse
// vectors and H_query and L_query as counted G1 vectors. The reader first writes "Start loading pk" and a
// line end to standard output and flushes it, whether or not the reading then succeeds.
std::ostream& operator<<(std::ostream& out,
                         const r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>& pk);
std::istream& operator>>(std::istream& in, r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>& pk);

// The full key file: the same five points, A_query as a counted G1 vector, B_query as a sparse vector of
// knowledge commitments, then H_query and L_query as counted G1 vectors.
std::ostream& operator<<(std::ostream& out, const r1cs_gg_ppzksnark_zok_proving_key<libff::mcl_bn128_pp>& pk);
std::istream& operator>>(std::istream& in, r1cs_gg_ppzksnark_zok_proving_key<libff::mcl_bn128_pp>& pk);

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_PROVING_KEY_STREAM_HPP_

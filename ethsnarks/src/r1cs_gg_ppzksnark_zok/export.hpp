#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_EXPORT_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_EXPORT_HPP_

#include <string>
#include <vector>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/point_types.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proof.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verification_key.hpp"

// Writers of the proof JSON and the verification-key JSON. Both texts are assembled piece by piece with
// fixed spacing and line breaks, so the output is byte-exact. Every number is a JSON string "0x" + the
// lower-case hexadecimal digits of the canonical value, without leading zeros ("0x0" for zero).
//
// A point is written in affine coordinates (x, y), G2 pairs imaginary part first. The zero point, which
// has no affine coordinates, is written as x = y = 0 (G2: all four halves 0): (0, 0) lies on neither
// curve, and the readers turn it back into the zero point. All functions are pure (they need the curve
// set-up) and may run on many threads at once.

namespace ethsnarks {

/// The hexadecimal digits of the 256-bit integer, without prefix or leading zeros; "0" for zero.
std::string HexStringFromBigint(libff::bigint<4> n);

/// The same digits for an integer given in decimal. Throws std::invalid_argument for an empty text, a
/// character other than 0 to 9, or a value of 2^256 or more.
std::string toHex(const std::string& decimal);

/// The G1 text: quoted x, ", ", quoted y; no brackets.
std::string outputPointG1AffineAsHex(G1T p);

/// The G2 text: "[" x.c1 ", " x.c0 "],\n [" y.c1 ", " y.c0 "]", each number quoted.
std::string outputPointG2AffineAsHex(G2T p);

/// The proof JSON: seven lines holding "A", "B", "C" and "input", without a final line feed.
std::string proof_to_json(const libsnark::r1cs_gg_ppzksnark_zok_proof<libff::mcl_bn128_pp>& proof,
                          const std::vector<libff::mcl_bn128_Fr>& input);

/// The verification-key JSON: nine lines holding "alpha", "beta", "gamma", "delta" and "gammaABC", the
/// last listing the constant term and then one point per input position 0 .. domain size - 1 (a position
/// that input_terms does not store holds the zero point). The sparse-vector invariants of input_terms
/// are our own code's guarantee; a broken one ends the process.
std::string vk2json(const libsnark::r1cs_gg_ppzksnark_zok_verification_key<libff::mcl_bn128_pp>& vk);

/// Writes vk2json's text unchanged to `path` through write_file_atomically: the key appears complete or
/// not at all. Throws std::runtime_error when the file cannot be written (the directory must exist).
void vk2json_file(const libsnark::r1cs_gg_ppzksnark_zok_verification_key<libff::mcl_bn128_pp>& vk,
                  const std::string& path);

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_EXPORT_HPP_

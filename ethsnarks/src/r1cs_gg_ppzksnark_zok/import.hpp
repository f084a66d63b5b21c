#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_IMPORT_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_IMPORT_HPP_

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/point_types.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proof.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verification_key.hpp"

// Readers of the proof JSON and the verification-key JSON. They go through the JSON library, so key
// order, further keys and white space between tokens do not matter. Shapes: a G1 point is an array of
// exactly two strings [x, y]; a G2 point an array of exactly two arrays of exactly two strings
// [[x.c1, x.c0], [y.c1, y.c0]]; "input" an array of strings; "gammaABC" a non-empty array of G1 points.
//
// Failures are exceptions and nothing is returned: a missing key raises the JSON library's out_of_range,
// a value of another JSON type where a string is expected its type_error, a text that is not one JSON
// document its parse_error; a wrong point shape, a non-array list or an empty "gammaABC" throws
// std::invalid_argument; a coordinate that is not a base-field element below q throws
// cybozu::Exception "fp:load:0". Points get no curve or subgroup check (the verifier makes it); a point
// whose coordinates are all 0 is the zero point, as the writers write it. All functions are pure (they
// need the curve set-up) and may run on many threads at once.

namespace ethsnarks {

using json = nlohmann::json;

/// The integer in `text` by GMP's base-0 rule (white space anywhere is ignored; "0x"/"0X" hexadecimal,
/// "0b"/"0B" binary, another leading 0 octal, else decimal) reduced modulo r. Throws
/// std::invalid_argument: "Invalid field element" for text that is no integer, and for a negative
/// integer or one of 2^256 or more.
FieldT parse_FieldT(const std::string& text);

/// Every element of the array through parse_FieldT, in order.
std::vector<FieldT> create_F_list(const json& in);

/// The point (x, y, 1) from coordinate texts ("0x" hexadecimal or decimal); (0, 0) gives the zero point.
G1T create_G1(const std::string& x, const std::string& y);

/// The point x = x_c0 + x_c1*u, y = y_c0 + y_c1*u, z = 1, the texts in the order of the JSON format
/// (imaginary part first); all four 0 gives the zero point.
G2T create_G2(const std::string& x_c1, const std::string& x_c0, const std::string& y_c1,
              const std::string& y_c0);

/// The G1 point of a JSON value [x, y].
G1T create_G1(const json& in);

/// The G2 point of a JSON value [[x.c1, x.c0], [y.c1, y.c0]].
G2T create_G2(const json& in);

/// Every element of the array through create_G1, in order.
std::vector<G1T> create_G1_list(const json& in);

/// The primary input ("input") and the proof ("A", "B", "C") of a proof JSON object. Each input entry is
/// read like parse_FieldT but must already be below r (std::invalid_argument otherwise).
std::pair<libsnark::r1cs_gg_ppzksnark_zok_primary_input<libff::mcl_bn128_pp>,
          libsnark::r1cs_gg_ppzksnark_zok_proof<libff::mcl_bn128_pp>>
proof_from_json(const json& in);

/// The verification key of a key JSON object: "alpha", "beta", "gamma", "delta", and "gammaABC" whose
/// first point is the constant term and whose other n - 1 points are the input terms at positions
/// 0 .. n - 2 (domain size n - 1).
libsnark::r1cs_gg_ppzksnark_zok_verification_key<libff::mcl_bn128_pp> vk_from_json(const json& in);

/// The same, parsing the rest of the stream as one JSON document with parse_json_document (only white
/// space may follow it; a NUL byte anywhere is a parse_error).
std::pair<libsnark::r1cs_gg_ppzksnark_zok_primary_input<libff::mcl_bn128_pp>,
          libsnark::r1cs_gg_ppzksnark_zok_proof<libff::mcl_bn128_pp>>
proof_from_json(std::stringstream& in);
libsnark::r1cs_gg_ppzksnark_zok_verification_key<libff::mcl_bn128_pp> vk_from_json(std::stringstream& in);

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_IMPORT_HPP_

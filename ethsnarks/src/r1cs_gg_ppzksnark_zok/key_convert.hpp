#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_KEY_CONVERT_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_KEY_CONVERT_HPP_

#include <string>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/point_types.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_pp.hpp"

// Offline converters of proving-key files into the files our prover reads. Every converted key is
// checked (validate_proving_key) before anything is written, and the output appears complete or not at
// all (write_file_atomically). Run on the calling thread (the checks use the OpenMP team).

namespace ethsnarks {

/// The point with the same Jacobian X, Y and Z, carried over through the decimal text of each
/// coordinate's canonical value (no normalisation; the zero point stays a zero point). Needs both curve
/// set-ups. Pure.
G1T G1T_alt2mcl(const libff::alt_bn128_G1& p);

/// The same for G2, component by component (X.c0, X.c1, Y.c0, Y.c1, Z.c0, Z.c1).
G2T G2T_alt2mcl(const libff::alt_bn128_G2& p);

/// Reads the reference-curve full proving key at `in` (sets up the reference curve first), converts
/// every point with G1T_alt2mcl / G2T_alt2mcl keeping order, indices and domain size, and writes our
/// full proving-key file at `out`; returns true. Our curve set-up must have run. Throws
/// std::runtime_error for a file that cannot be opened, a damaged or truncated key or bytes after it, a
/// point off its curve or a G2 point outside the subgroup, or an output that cannot be written.
bool pk_alt2mcl(const std::string& in, const std::string& out);

/// Reads our full proving-key file at `in` (sets up our curve first), converts it to the nozk key and
/// writes the nozk file at `out`; returns true. Throws as pk_alt2mcl does.
bool pk_mcl2nozk(const std::string& in, const std::string& out);

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_KEY_CONVERT_HPP_

#ifndef CIRCUIT_UTILS_WITNESS_VALUES_HPP_
#define CIRCUIT_UTILS_WITNESS_VALUES_HPP_

#include <string>

#include <nlohmann/json.hpp>

#include "circuit/utils/json_path.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"

namespace pelm {

// The value encodings of a block witness. A witness comes from outside, so each reader takes exactly its
// own JSON kind and either returns the value written or throws BlockWitnessError naming `at`; nothing is
// converted, truncated or guessed. Field results need the curve set-up. Pure; any thread.

/// Throws BlockWitnessError at `at`: "expected " + `expected` + ", got " + the JSON kind of `value`, with
/// `value` itself when it is a scalar (strings as quotePrefix gives them).
[[noreturn]] void failExpected(const JsonPath& at, const char* expected, const nlohmann::json& value);

/// Throws unless `value` is a JSON object.
void requireObject(const nlohmann::json& value, const JsonPath& at);

/// The member `at.name()` of `object`, which the caller has checked to be an object; throws when absent.
const nlohmann::json& member(const nlohmann::json& object, const JsonPath& at);

/// A JSON string of decimal digits only (leading zeros allowed) of value below 2^256, reduced modulo r.
libff::mcl_bn128_Fr readDecimal(const nlohmann::json& value, const JsonPath& at);

/// A JSON integer x that fits a signed 64-bit value: x for x >= 0, r - |x| for x < 0. Floating-point
/// numbers (1.0 and 1e3 included), booleans and strings are rejected.
libff::mcl_bn128_Fr readNumber(const nlohmann::json& value, const JsonPath& at);

/// A JSON integer from 0 to 2^32 - 1: the block timestamp, which the circuit holds in 32 bits.
libff::mcl_bn128_Fr readTimestamp(const nlohmann::json& value, const JsonPath& at);

/// A JSON boolean: false is 0, true is 1.
libff::mcl_bn128_Fr readBoolean(const nlohmann::json& value, const JsonPath& at);

/// A JSON string, as it stands.
const std::string& readString(const nlohmann::json& value, const JsonPath& at);

/// `text` as a JSON string literal fit for an error message: at most its first 32 bytes, non-ASCII and
/// control characters escaped, "..." after the quote when cut.
std::string quotePrefix(const std::string& text);

}  // namespace pelm

#endif  // CIRCUIT_UTILS_WITNESS_VALUES_HPP_

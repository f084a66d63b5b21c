#include "circuit/utils/witness_values.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "circuit/utils/block_witness_error.hpp"
#include "libff/algebra/fields/bigint.hpp"

namespace pelm {

namespace {

using json = nlohmann::json;

// The JSON kind of a value, and the value itself when short: numbers are told apart because only
// integers are accepted.
std::string describe(const json& value) {
    if (value.is_number_float()) {
        return "floating-point number " + value.dump();
    }
    if (value.is_number()) {
        return "number " + value.dump();
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "boolean true" : "boolean false";
    }
    if (value.is_string()) {
        return "string " + quotePrefix(value.get_ref<const std::string&>());
    }
    return value.type_name();
}

}  // namespace

void failExpected(const JsonPath& at, const char* expected, const json& value) {
    throw BlockWitnessError(at, std::string("expected ") + expected + ", got " + describe(value));
}

void requireObject(const json& value, const JsonPath& at) {
    if (!value.is_object()) {
        failExpected(at, "an object", value);
    }
}

const json& member(const json& object, const JsonPath& at) {
    const auto it = object.find(at.name());
    if (it == object.end()) {
        throw BlockWitnessError(at, "key is missing");
    }
    return *it;
}

libff::mcl_bn128_Fr readDecimal(const json& value, const JsonPath& at) {
    if (!value.is_string()) {
        failExpected(at, "a decimal string", value);
    }
    const std::string& text = value.get_ref<const std::string&>();
    // The integer parser reads a C string: an embedded zero byte would cut the text short unseen.
    if (text.find('\0') == std::string::npos) {
        try {
            return libff::mcl_bn128_Fr(libff::bigint<4>(text.c_str()));
        } catch (const std::invalid_argument&) {
            // Reported below, with the key.
        }
    }
    throw BlockWitnessError(at, "expected a decimal number below 2^256, got " + quotePrefix(text));
}

libff::mcl_bn128_Fr readNumber(const json& value, const JsonPath& at) {
    if (value.is_number_unsigned() &&
        value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        throw BlockWitnessError(at, "integer out of the signed 64-bit range: " + value.dump());
    }
    if (!value.is_number_integer()) {
        failExpected(at, "an integer", value);
    }
    return libff::mcl_bn128_Fr(static_cast<long>(value.get<int64_t>()));
}

libff::mcl_bn128_Fr readTimestamp(const json& value, const JsonPath& at) {
    constexpr uint64_t max = std::numeric_limits<uint32_t>::max();
    // The parser stores non-negative integers as unsigned, but a document built in code may not.
    const bool in_range = value.is_number_unsigned()
                              ? value.get<uint64_t>() <= max
                              : value.is_number_integer() && value.get<int64_t>() >= 0 &&
                                    static_cast<uint64_t>(value.get<int64_t>()) <= max;
    if (!in_range) {
        failExpected(at, "an integer from 0 to 4294967295", value);
    }
    return libff::mcl_bn128_Fr(static_cast<long>(value.get<uint64_t>()));
}

libff::mcl_bn128_Fr readBoolean(const json& value, const JsonPath& at) {
    if (!value.is_boolean()) {
        failExpected(at, "a boolean", value);
    }
    return libff::mcl_bn128_Fr(value.get<bool>() ? 1L : 0L);
}

const std::string& readString(const json& value, const JsonPath& at) {
    if (!value.is_string()) {
        failExpected(at, "a string", value);
    }
    return value.get_ref<const std::string&>();
}

std::string quotePrefix(const std::string& text) {
    constexpr std::size_t limit = 32;
    const bool cut = text.size() > limit;
    // A cut inside a multi-byte character leaves invalid UTF-8, which the writer replaces.
    const json prefix = cut ? text.substr(0, limit) : text;
    return prefix.dump(-1, ' ', true, json::error_handler_t::replace) + (cut ? "..." : "");
}

}  // namespace pelm

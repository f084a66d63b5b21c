#ifndef PROVER_SERVER_JSON_FAULT_HPP_
#define PROVER_SERVER_JSON_FAULT_HPP_

#include <cstddef>
#include <optional>
#include <string_view>

namespace pelm::server {

/// Where and why a text is not one JSON value.
struct JsonFault {
    /// Offset of the byte at fault: the first byte that cannot continue the text, the opening quote of a
    /// string that does not end, the first byte of a number too large, or the text's length when the text
    /// ends too soon.
    size_t offset = 0;
    /// What is wrong there, in a few words (a static text).
    std::string_view reason;
};

/// The first fault that keeps `text` from being exactly one JSON value (RFC 8259) between optional white
/// space, read as the JSON library reads a text by default: a UTF-8 byte order mark may come first; strings
/// hold no control character and only well-formed UTF-8, and their "\u" escapes pair their surrogates;
/// numbers must be finite as a double. Anything after the value is a fault, a NUL byte included (which
/// the JSON library takes for the end of its input). Nothing when there is no fault.
///
/// Finds the fault without building anything of the value, so that a text's fault can be told in a few
/// words however long the part of the text at fault: linear in the text's length, with one bit of memory
/// per level of nesting. Pure; thread-safe.
std::optional<JsonFault> find_json_fault(std::string_view text);

}  // namespace pelm::server

#endif  // PROVER_SERVER_JSON_FAULT_HPP_

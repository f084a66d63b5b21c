#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_JSON_DOCUMENT_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_JSON_DOCUMENT_HPP_

#include <cstddef>
#include <streambuf>

#include <nlohmann/json.hpp>

#include "libff/common/bounded_filebuf.hpp"

// Parsing of the JSON texts that reach us from outside (proofs, verification keys, JSON proving keys),
// with the JSON library's own errors made safe to show: the library takes a NUL byte for the end of the
// text, so a document followed by a NUL byte and anything at all would pass; and its messages quote the
// whole token it stopped at, however long.

namespace ethsnarks {

/// The longest part of a token that a parse error message quotes; a longer token is cut there and "..."
/// follows it.
constexpr size_t kQuotedTokenBytes = 32;

/// Parses the bytes of `in`, from its position to its end, as one JSON document; only white space may
/// follow it. Throws the JSON library's parse_error for anything else, and its out_of_range for a number
/// beyond its types, as the library words them except that a quoted token longer than kQuotedTokenBytes
/// is cut there (kind, id and position unchanged); a NUL byte anywhere gives the parse_error
/// "[json.exception.parse_error.101] parse error at byte <n>: unexpected NUL byte" (n counting from 1).
/// Reads `in` up to the first error.
nlohmann::json parse_json_document(std::streambuf& in);

/// parse_json_document of an opened file, then file.check(): a file that could not be read whole (a read
/// error, more bytes than its bound) throws libff::file_error, also when the parse failed because of it.
nlohmann::json parse_json_file(libff::bounded_filebuf& file);

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_JSON_DOCUMENT_HPP_

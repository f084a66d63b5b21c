#ifndef PROVER_SERVER_HTTP_SYNTAX_HPP_
#define PROVER_SERVER_HTTP_SYNTAX_HPP_

#include <string_view>

/// Character classes and comparisons of the HTTP/1.1 message syntax, as the service's framing checks use
/// them. Pure; thread-safe.
namespace pelm::server {

/// A character of a token (header names, methods, chunk extension names and values).
bool is_token_char(char c);

/// SP or HTAB: the white space allowed around header values and in chunk extensions.
bool is_space_or_tab(char c);

/// Whether `a` and `b` are equal when ASCII letters are compared without case.
bool equals_ignoring_case(std::string_view a, std::string_view b);

}  // namespace pelm::server

#endif  // PROVER_SERVER_HTTP_SYNTAX_HPP_

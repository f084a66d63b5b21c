#ifndef PROVER_CLIENT_NODE_URL_HPP_
#define PROVER_CLIENT_NODE_URL_HPP_

#include <string>

namespace pelm {

/// Where a rollup node is reached, as one value of the option `url` gives it.
struct NodeUrl {
    /// A host name or IPv4 address, or an IPv6 address in its brackets, as written.
    std::string host;
    /// 1 to 65535; 80 when the url names no port.
    int port = 80;
    /// The url's path without a trailing '/', put before every request path ("/api" + "/get_jobs"); empty
    /// when the url has no path or only "/".
    std::string base_path;
};

/// Reads a node url: an optional scheme "http" (in any letter case) followed by "://", the host, an
/// optional ":" and port (decimal digits, leading zeros allowed), and an optional path starting with '/'.
/// The host is letters, digits, '-', '.', '_' and '~', or an IPv6 address (hex digits, ':' and '.') in
/// brackets; the path holds only the characters a URL path may carry as they are (letters, digits,
/// "-._~!$&'()*+,;=:@/" and '%' with two hex digits), so it reaches the node byte for byte.
///
/// Throws std::invalid_argument "node url '" + url + "': " + the fault when the url has another scheme,
/// user information ("user@" or "user:password@"), a query ('?'), a fragment ('#'), no host, a port that
/// is empty, not digits or outside 1..65535, or a host or path character outside the above. Pure.
NodeUrl parse_node_url(const std::string& url);

}  // namespace pelm

#endif  // PROVER_CLIENT_NODE_URL_HPP_

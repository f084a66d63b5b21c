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
    /// The url's path without the '/' it ends with, however many, put before every request path ("/api"
    /// + "/get_jobs"); empty when the url has no path or only '/'s. A "//" inside the path stays.
    std::string base_path;
};

/// Reads a node url: an optional scheme "http" (in any letter case) followed by "://", the host, an
/// optional ":" and port (decimal digits, leading zeros allowed), and an optional path starting with '/'.
/// The scheme is what comes before the first "://" only when nothing before it is a '/', '?', '#' or '@';
/// otherwise the url has no scheme (a path may hold "://"). The host is letters, digits, '-', '.', '_'
/// and '~', or an IPv6 address in brackets, written as RFC 3986 section 3.2.2 allows and without a zone;
/// the path holds only the characters a URL path may carry as they are (letters, digits,
/// "-._~!$&'()*+,;=:@/" and '%' with two hex digits), so it reaches the node byte for byte. A host name
/// is not looked up here: one that does not resolve yet is accepted.
///
/// Throws std::invalid_argument "node url '" + url + "': " + the fault, naming the part that is wrong:
/// another scheme; "http:" without "//"; user information ("user@" or "user:password@"); a query ('?');
/// a fragment ('#'); no host; a '[' without its ']'; brackets around something other than an IPv6
/// address; an IPv6 address without brackets; something other than a port after an IPv6 host; a second
/// ':' after the port; no port after the ':'; a port that is not a number or outside 1..65535; a host or
/// path character outside the above. Pure.
NodeUrl parse_node_url(const std::string& url);

}  // namespace pelm

#endif  // PROVER_CLIENT_NODE_URL_HPP_

#include "prover/client/node_url.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace pelm {

namespace {

bool is_alnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool is_hex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool is_name_char(char c) {
    return is_alnum(c) || std::strchr("-._~", c) != nullptr;
}

bool is_digits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The C library's reading of IPv6 text accepts exactly the forms of RFC 4291 section 2.2, which are
// those of RFC 3986's IPv6address: hex groups of at most four digits, one "::", a dotted IPv4 address
// without leading zeros at the end; no zone.
bool is_ipv6_address(const std::string& text) {
    in6_addr address;
    return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

// The characters of a URL path that need no percent-encoding; '%' is checked with its two digits.
bool is_path_char(char c) {
    // strchr finds the terminating NUL of its set when c is '\0', so without the first test a NUL
    // byte would pass as a path character.
    return c != '\0' && (is_name_char(c) || std::strchr("!$&'()*+,;=:@/", c) != nullptr);
}

bool is_path(const std::string& path) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%') {
            // For "%4" at the end, i = 0 and i + 2 = 2 is not below the size 2, so it is refused;
            // "%41" passes and i skips both digits.
            if (i + 2 >= path.size() || !is_hex(path[i + 1]) || !is_hex(path[i + 2])) {
                return false;
            }
            i += 2;
        } else if (!is_path_char(path[i])) {
            return false;
        }
    }
    return true;
}

// 1..65535, or 0 for digits outside it.
int port_number(const std::string& digits) {
    // Stops as soon as the value passes 65535, so no number of digits can overflow: "65536" gives
    // 0 and "0080" gives 80.
    long port = 0;
    for (const char c : digits) {
        port = port * 10 + (c - '0');
        if (port > 65535) {
            return 0;
        }
    }
    return static_cast<int>(port);
}

}  // namespace

NodeUrl parse_node_url(const std::string& url) {
    const auto refuse = [&url](const std::string& fault) {
        return std::invalid_argument("node url '" + url + "': " + fault);
    };
    std::string rest = url;
    const auto scheme_end = url.find("://");
    if (scheme_end != std::string::npos && url.find_first_of("/?#@") > scheme_end) {
        const std::string scheme = url.substr(0, scheme_end);
        if (lower(scheme) != "http") {
            throw refuse("the scheme '" + scheme + "' is not supported, only plain http");
        }
        rest = url.substr(scheme_end + 3);
    } else if (lower(url.substr(0, 5)) == "http:" && !is_digits(url.substr(5, url.find('/', 5) - 5))) {
        // "http:8080" is the host "http" and its port; after "http:" anything else than a port means a
        // scheme whose "//" was left out.
        throw refuse("the scheme '" + url.substr(0, 4) + "' is not followed by '//'");
    }
    if (rest.find('#') != std::string::npos) {
        throw refuse("a fragment ('#') is not accepted");
    }
    if (rest.find('?') != std::string::npos) {
        throw refuse("a query ('?') is not accepted");
    }
    // Everything up to the first '/', or the whole rest when there is none, is the authority; a
    // '@' after that point is path text.
    const auto path_start = rest.find('/');
    const std::string authority = rest.substr(0, path_start);
    if (authority.find('@') != std::string::npos) {
        throw refuse("user information ('user@' or 'user:password@') is not accepted");
    }

    NodeUrl node;
    std::string port;
    bool has_port = false;
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) {
            throw refuse("the '[' of an IPv6 host has no ']'");
        }
        node.host = authority.substr(0, close + 1);
        // "[]" gives close 1 and tests the empty text, which is refused.
        if (!is_ipv6_address(authority.substr(1, close - 1))) {
            throw refuse("the host '" + node.host + "' is not an IPv6 address");
        }
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                throw refuse("only a ':' and the port may follow an IPv6 host");
            }
            has_port = true;
            port = authority.substr(close + 2);
        }
    } else {
        const auto colon = authority.find(':');
        node.host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            has_port = true;
            port = authority.substr(colon + 1);
        }
        // Tested before the empty host, so "::1" gets the bracket message, since it reads as host
        // "" and port ":1". The rfind form catches an unbracketed address with a port, such as
        // "1:2:3:4:5:6:7:8:8080", which is valid only without its last group.
        if (port.find(':') != std::string::npos) {
            const bool ipv6 =
                is_ipv6_address(authority) || is_ipv6_address(authority.substr(0, authority.rfind(':')));
            throw refuse(ipv6 ? "an IPv6 host must be written in brackets ('[::1]:8080')"
                              : "a second ':' follows the port");
        }
        if (node.host.empty()) {
            throw refuse("no host");
        }
        if (!std::all_of(node.host.begin(), node.host.end(), is_name_char)) {
            throw refuse("the host holds a character other than letters, digits, '-', '.', '_' and '~'");
        }
    }
    if (has_port) {
        if (port.empty()) {
            throw refuse("no port after the ':'");
        }
        if (!is_digits(port)) {
            throw refuse("the port '" + port + "' is not a number");
        }
        node.port = port_number(port);
        if (node.port == 0) {
            throw refuse("the port must be a number from 1 to 65535");
        }
    }

    if (path_start != std::string::npos) {
        node.base_path = rest.substr(path_start);
        if (!is_path(node.base_path)) {
            throw refuse("the path holds a character that a URL path cannot carry unencoded");
        }
        // "/api//" keeps "/api"; a path of only '/'s gives npos + 1 = 0 and becomes empty.
        node.base_path.erase(node.base_path.find_last_not_of('/') + 1);
    }
    return node;
}

}  // namespace pelm

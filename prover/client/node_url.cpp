#include "prover/client/node_url.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace pelm {

namespace {

bool is_alnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool is_hex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool is_name_char(char c) {
    return is_alnum(c) || std::strchr("-._~", c) != nullptr;
}

bool is_ipv6_char(char c) {
    return is_hex(c) || c == ':' || c == '.';
}

// The characters of a URL path that need no percent-encoding; '%' is checked with its two digits.
bool is_path_char(char c) {
    return c != '\0' && (is_name_char(c) || std::strchr("!$&'()*+,;=:@/", c) != nullptr);
}

bool is_path(const std::string& path) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%') {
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

int port_number(const std::string& digits) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return 0;
    }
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
    if (scheme_end != std::string::npos) {
        std::string scheme = url.substr(0, scheme_end);
        std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (scheme != "http") {
            throw refuse("the scheme '" + url.substr(0, scheme_end) + "' is not supported, only plain http");
        }
        rest = url.substr(scheme_end + 3);
    }
    if (rest.find('#') != std::string::npos) {
        throw refuse("a fragment ('#') is not accepted");
    }
    if (rest.find('?') != std::string::npos) {
        throw refuse("a query ('?') is not accepted");
    }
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
        if (close == std::string::npos || close == 1 ||
            !std::all_of(authority.begin() + 1, authority.begin() + static_cast<long>(close), is_ipv6_char)) {
            throw refuse("an IPv6 host must be hex digits, ':' and '.' in brackets");
        }
        node.host = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                throw refuse("only a ':' and the port may follow an IPv6 host");
            }
            has_port = true;
            port = authority.substr(close + 2);
        }
    } else {
        if (std::count(authority.begin(), authority.end(), ':') > 1) {
            throw refuse("an IPv6 host must be hex digits, ':' and '.' in brackets");
        }
        const auto colon = authority.find(':');
        node.host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            has_port = true;
            port = authority.substr(colon + 1);
        }
        if (node.host.empty()) {
            throw refuse("no host");
        }
        if (!std::all_of(node.host.begin(), node.host.end(), is_name_char)) {
            throw refuse("the host holds a character other than letters, digits, '-', '.', '_' and '~'");
        }
    }
    if (has_port) {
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
        if (node.base_path.back() == '/') {
            node.base_path.pop_back();
        }
    }
    return node;
}

}  // namespace pelm

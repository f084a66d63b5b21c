#ifndef PROVER_CLIENT_NODE_HTTP_CLIENT_HPP_
#define PROVER_CLIENT_NODE_HTTP_CLIENT_HPP_

#include <string>

#include <httplib.h>

namespace pelm {

/// The HTTP library's client for one request to a node, whose connection is made here so that a request
/// that gets none says why. The library tells only "no connection" or "no connection in time": it
/// neither keeps the resolver's reason nor the system's reason for a failed connect.
///
/// The connection tries every address the host name resolves to, in the resolver's order, and takes the
/// first that accepts; all of them share the client's connection time limit. It honours the read and
/// write time limits and the address family as the library does; the client sets no network interface,
/// proxy or socket options, and none is used.
///
/// Used as the library's client (one thread sends; stop() from any thread, as the library allows). A
/// stop does not end a connect under way: the library takes its socket lock around the connect, so stop()
/// returns when the connect has ended, within the connection time limit.
class NodeHttpClient : public httplib::ClientImpl {
  public:
    /// A client of `host` (a name, an IPv4 address or an IPv6 address without brackets) at `port`.
    NodeHttpClient(const std::string& host, int port) : httplib::ClientImpl(host, port) {}

    /// Why the last connection failed, when send() failed with httplib::Error::Connection or
    /// ConnectionTimeout: "the name '" + host + "' could not be resolved: " + the resolver's reason;
    /// "no connection to " + each address tried, as "address:port: " + the system's reason ("Connection
    /// refused", "Network is unreachable", "No route to host", ...), joined by "; "; or "no connection
    /// within " + the connection time limit in ms + " ms". Empty before a failed connection.
    const std::string& connect_failure() const { return connect_failure_; }

  protected:
    bool create_and_connect_socket(Socket& socket, httplib::Error& error) override;

  private:
    std::string connect_failure_;
};

}  // namespace pelm

#endif  // PROVER_CLIENT_NODE_HTTP_CLIENT_HPP_

#ifndef PROVER_CLIENT_NODE_LIST_HPP_
#define PROVER_CLIENT_NODE_LIST_HPP_

#include <memory>
#include <string>
#include <vector>

#include "prover/client/api_client.hpp"
#include "prover/client/heartbeat.hpp"
#include "prover/client/proof_publication.hpp"

namespace pelm::client {

/// One rollup node of the front end: its client, the sender of its jobs' heartbeats and the publisher of
/// its proofs. Destroyed in the reverse order: the publisher keeps the proofs it still has and ends their
/// heartbeats, then the sender ends, then the client. Neither copied nor moved.
struct Node {
    /// Sends nothing. Throws what the ApiClient constructor throws (a url that parse_node_url refuses).
    explicit Node(const std::string& url, const NodeLimits& limits = NodeLimits(),
                  const PublishPolicy& policy = publish_policy)
        : client(url, limits), heartbeats(client), publisher(client, policy) {}

    ApiClient client;
    HeartbeatSender heartbeats;
    ProofPublisher publisher;
};

/// The nodes of the front end, one per `url` value in the given order. Job threads hold references into
/// it, so it must outlive them; the stop procedure only stops its clients (stop_at_exit) and never frees
/// it.
class NodeList {
  public:
    /// Writes NOTICE "Connecting prover server: " + url and creates its Node, for each url in order. Sends
    /// nothing. Throws what the ApiClient constructor throws (a url that parse_node_url refuses).
    explicit NodeList(const std::vector<std::string>& urls);

    /// Stops every client (stop_all), so that nothing more is sent, and then ends the nodes: every proof
    /// still with a publisher is kept. No job thread may be running.
    ~NodeList();

    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    /// The clients in url order; the vector is never changed.
    std::vector<ApiClient*>& clients() { return clients_; }

    /// The node of `client`, which must be one of clients(): a failed CHECK (std::logic_error) otherwise.
    Node& node_of(const ApiClient* client);

    /// ApiClient::stop on every client in order. Thread-safe.
    void stop_all();

  private:
    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<ApiClient*> clients_;
};

/// Registers an exit handler that, when the stop procedure runs it, stops the clients of `nodes`
/// (NodeList::stop_all) so that requests in flight end at once and none is sent afterwards, unless the
/// list has been released by then. The handler keeps the list alive only while it runs.
void stop_at_exit(const std::shared_ptr<NodeList>& nodes);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_NODE_LIST_HPP_

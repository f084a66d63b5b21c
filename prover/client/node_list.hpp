#ifndef PROVER_CLIENT_NODE_LIST_HPP_
#define PROVER_CLIENT_NODE_LIST_HPP_

#include <memory>
#include <string>
#include <vector>

#include "prover/client/api_client.hpp"
#include "prover/client/proof_publication.hpp"

namespace pelm::client {

/// The nodes of the front end, one per `url` value in the given order, each with its client and the
/// publisher of its proofs, owned together. Job and heartbeat threads hold bare pointers into it, so it
/// must outlive them; the stop procedure only stops its clients (stop_at_exit) and never frees it.
class NodeList {
  public:
    /// Writes NOTICE "Connecting prover server: " + url and creates its client and publisher (with
    /// publish_policy), for each url in order. Sends nothing. Throws what the ApiClient constructor throws
    /// (a scheme other than plain HTTP).
    explicit NodeList(const std::vector<std::string>& urls);

    /// Stops every client (stop_all), so that nothing more is sent, and keeps every proof still waiting
    /// for its node (~ProofPublisher). No job thread may be running.
    ~NodeList();

    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    /// The clients in url order; the vector is never changed.
    std::vector<ApiClient*>& clients() { return clients_; }

    /// The publisher of the proofs of `client`'s node, which must be one of clients(): a failed CHECK
    /// (std::logic_error) otherwise.
    ProofPublisher& publisher_of(const ApiClient* client);

    /// ApiClient::stop on every client in order. Thread-safe.
    void stop_all();

  private:
    std::vector<std::unique_ptr<ApiClient>> owned_;
    std::vector<ApiClient*> clients_;
    // After the clients, so destroyed before them: the heartbeats of waiting proofs send through them.
    std::vector<std::unique_ptr<ProofPublisher>> publishers_;
};

/// Registers an exit handler that, when the stop procedure runs it, stops the clients of `nodes`
/// (NodeList::stop_all) so that requests in flight end at once and none is sent afterwards, unless the
/// list has been released by then. The handler keeps the list alive only while it runs.
void stop_at_exit(const std::shared_ptr<NodeList>& nodes);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_NODE_LIST_HPP_

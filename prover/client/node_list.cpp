#include "prover/client/node_list.hpp"

#include <algorithm>
#include <cstddef>

#include "kestro/utils/failure.hpp"
#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"

namespace pelm::client {

NodeList::NodeList(const std::vector<std::string>& urls) {
    for (const std::string& url : urls) {
        LOG(NOTICE) << "Connecting prover server: " << url;
        nodes_.push_back(std::make_unique<Node>(url));
        clients_.push_back(&nodes_.back()->client);
    }
}

NodeList::~NodeList() {
    stop_all();
}

Node& NodeList::node_of(const ApiClient* client) {
    const auto at = std::find(clients_.begin(), clients_.end(), client);
    CHECK(at != clients_.end()) << "not a client of this node list";
    return *nodes_[static_cast<std::size_t>(at - clients_.begin())];
}

void NodeList::stop_all() {
    for (ApiClient* client : clients_) {
        client->stop();
    }
}

void stop_at_exit(const std::shared_ptr<NodeList>& nodes) {
    // Registered handlers live as long as the process; a weak reference lets the front end free the
    // clients once its threads are done, whichever of the two finishes last.
    std::weak_ptr<NodeList> weak = nodes;
    kestro::utils::register_exit_handler([weak]() {
        if (const std::shared_ptr<NodeList> alive = weak.lock()) {
            alive->stop_all();
        }
    });
}

}  // namespace pelm::client

#include "prover/circuit_factory.hpp"

#include <stdexcept>

namespace pelm {

std::unique_ptr<Circuit> make_block_circuit(ethsnarks::ProtoboardT& /*pb*/) {
    throw std::logic_error("no block circuit is linked into this program");
}

}  // namespace pelm

/*
 * Defines the global ConnectionLimits object, which starts with its members' default values.
 */
#include "prover/server/connection_limits.hpp"

namespace pelm::server {

ConnectionLimits connection_limits;

}  // namespace pelm::server

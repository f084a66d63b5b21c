/*
 * Loads libsnark's prover configuration from a JSON settings file.
 */
#include "prover/config.hpp"

#include "prover/utils.hpp"

namespace pelm {

libsnark::Config loadConfig(const std::string& path) {
    libsnark::Config config;
    libsnark::from_json(utils::loadJSON(path), config);
    return config;
}

}  // namespace pelm

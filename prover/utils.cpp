#include "prover/utils.hpp"

#include <fstream>

#include "kestro/utils/log.hpp"

namespace pelm::utils {

nlohmann::json loadJSON(const std::string& path) {
    std::ifstream file(path);
    if (!file.is_open()) {
        LOG(ERROR) << "Cannot open json file: " << path;
        return nullptr;
    }
    nlohmann::json value;
    // Stream extraction reads one value and leaves the rest of the file alone, unlike json::parse.
    file >> value;
    return value;
}

}  // namespace pelm::utils

#include "prover/client/proof_keeping.hpp"

#include <ostream>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "kestro/utils/log_options.hpp"
#include "prover/client/client_options.hpp"

namespace pelm::client {

std::string kept_proof_dir() {
    if (!save_dir.empty()) {
        return save_dir;
    }
    const std::string log_file = kestro::utils::log_file_path();
    const auto slash = log_file.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : log_file.substr(0, slash);
}

std::string kept_proof_path(const std::string& dir, int job_id) {
    return dir + "/proof_" + std::to_string(job_id) + ".json";
}

std::string keep_proof(const ProverOutputRequest& proof) {
    const std::string path = kept_proof_path(kept_proof_dir(), proof.job_id);
    const std::string text = nlohmann::json(proof).dump();
    ethsnarks::write_file_atomically(path, [&text](std::ostream& out) { out << text; });
    return path;
}

}  // namespace pelm::client

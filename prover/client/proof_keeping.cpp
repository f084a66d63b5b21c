#include "prover/client/proof_keeping.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "kestro/utils/log.hpp"
#include "kestro/utils/log_options.hpp"
#include "kestro/utils/string.hpp"
#include "prover/client/client_options.hpp"

namespace pelm::client {

namespace {

// The node's host and port as its url gives them, ":80" added when it names no port.
std::string host_and_port(const std::string& url) {
    const auto scheme = url.find("://");
    std::string node = scheme == std::string::npos ? url : url.substr(scheme + 3);
    // An IPv6 address holds colons of its own; the port follows its closing bracket.
    const auto bracket = node.rfind(']');
    if (node.find(':', bracket == std::string::npos ? 0 : bracket) == std::string::npos) {
        node += ":80";
    }
    return node;
}

// Writes `body` into `dir` under the first free name of the proof; returns the path. Throws
// std::runtime_error saying why, when the directory cannot take it.
std::string keep_in(const std::string& dir, const std::string& url, int job_id, const std::string& body) {
    for (unsigned copy = 0;; ++copy) {
        const std::string path = dir + "/" + kept_proof_name(url, job_id, copy);
        if (ethsnarks::write_new_file_atomically(path, [&body](std::ostream& out) { out << body; })) {
            return path;
        }
    }
}

}  // namespace

std::vector<std::string> kept_proof_dirs() {
    std::vector<std::string> dirs;
    // A directory that failed once would only fail again.
    const auto add = [&dirs](const std::string& dir) {
        if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) {
            dirs.push_back(dir);
        }
    };
    if (!save_dir.empty()) {
        add(save_dir);
    }
    const std::string log_file = kestro::utils::log_file_path();
    if (!log_file.empty()) {
        const std::string dir = std::filesystem::path(log_file).parent_path().string();
        add(dir.empty() ? "." : dir);
    }
    add(".");
    return dirs;
}

std::string kept_proof_name(const std::string& url, int job_id, unsigned copy) {
    std::string node = host_and_port(url);
    std::replace_if(
        node.begin(), node.end(),
        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.' && c != '-'; }, '_');
    const std::string copy_part = copy == 0 ? "" : "." + std::to_string(copy);
    return "proof_" + node + "_" + std::to_string(job_id) + copy_part + ".json";
}

std::string keep_proof(const std::string& url, const ProverOutputRequest& proof) {
    const std::string body = nlohmann::json(proof).dump();
    std::vector<std::string> failures;
    for (const std::string& dir : kept_proof_dirs()) {
        try {
            return keep_in(dir, url, proof.job_id, body);
        } catch (const std::runtime_error& e) {
            failures.push_back(e.what());
        }
    }
    LOG(ERROR) << "No directory could keep the proof of block: " << proof.job_id << " for " << url << " ("
               << kestro::string::join(failures, "; ") << "); its /publish body: " << body;
    return "the log";
}

}  // namespace pelm::client

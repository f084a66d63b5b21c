#include "prover/client/proof_keeping.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "kestro/utils/option.hpp"
#include "kestro/utils/registry.hpp"
#include "prover/client/client_options.hpp"

namespace pelm::client {

namespace {

// The value of the log option "log-file" when it was given; the log library keeps the name to itself.
std::string log_file_option() {
    for (const kestro::utils::OptionalArgInfo* option :
         kestro::utils::Registry<kestro::utils::OptionalArgInfo>::Get().const_entries()) {
        if (option->name == "log-file" && option->parsed && option->show_var) {
            return option->show_var();
        }
    }
    return std::string();
}

}  // namespace

std::string kept_proof_dir() {
    if (!save_dir.empty()) {
        return save_dir;
    }
    const std::string log_file = log_file_option();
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
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out << nlohmann::json(proof).dump();
            out.close();
        }
        if (!out) {
            const int error = errno;
            std::remove(temporary.c_str());
            throw std::runtime_error("cannot write " + temporary + ": " + std::strerror(error));
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot rename " + temporary + " to " + path + ": " + std::strerror(error));
    }
    return path;
}

}  // namespace pelm::client

#include "prover/client/proof_keeping.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "kestro/utils/log.hpp"
#include "kestro/utils/log_options.hpp"
#include "kestro/utils/string.hpp"
#include "prover/client/client_options.hpp"

namespace pelm::client {

namespace {

// The first copy number from `copy` on whose name nothing in `dir` has, a dangling link included. A name
// that cannot be tested is taken: the write then fails and says why.
unsigned first_free_copy(const std::string& dir, const NodeUrl& node, int job_id, unsigned copy) {
    std::error_code error;
    while (std::filesystem::exists(
        std::filesystem::symlink_status(dir + "/" + kept_proof_name(node, job_id, copy), error))) {
        ++copy;
    }
    return copy;
}

// Writes `body` into `dir` under the first free name of the proof; returns the path. Throws
// std::runtime_error saying why, when the directory cannot take it.
std::string keep_in(const std::string& dir, const NodeUrl& node, int job_id, const std::string& body) {
    // A name taken between the test and the write (a keeping of the same job on another thread) moves
    // the search on from there.
    for (unsigned copy = first_free_copy(dir, node, job_id, 0);;
         copy = first_free_copy(dir, node, job_id, copy + 1)) {
        const std::string path = dir + "/" + kept_proof_name(node, job_id, copy);
        if (ethsnarks::write_new_file_atomically(path, [&body](std::ostream& out) { out << body; })) {
            return path;
        }
    }
}

// Writes `line` as an ERROR line whatever the log level: it is the last record of a proof, so it is built
// without the level test of the LOG statement. Whether the log stream took it.
bool log_at_any_level(const std::string& line) {
    kestro::utils::details::Log(__FILE__, __LINE__, kestro::utils::log_level::ERROR).stream() << line;
    return kestro::utils::opt_log_stream->good();
}

// Writes `line` and a line end to standard error in one piece, as far as it goes; whether all of it went.
bool write_to_stderr(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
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

std::string kept_proof_name(const NodeUrl& node, int job_id, unsigned copy) {
    std::string host = node.host;
    std::replace_if(
        host.begin(), host.end(),
        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.' && c != '-'; }, '_');
    const std::string copy_part = copy == 0 ? "" : "." + std::to_string(copy);
    return "proof_" + host + "_" + std::to_string(node.port) + "_" + std::to_string(job_id) + copy_part +
           ".json";
}

std::string keep_proof(const ApiClient& client, const ProverOutputRequest& proof) {
    const std::string body = nlohmann::json(proof).dump();
    std::vector<std::string> failures;
    for (const std::string& dir : kept_proof_dirs()) {
        try {
            return keep_in(dir, client.node(), proof.job_id, body);
        } catch (const std::runtime_error& e) {
            failures.push_back(e.what());
        }
    }
    // Where no directory can take the file (a full disk, say) the log may fail too, so the body also goes
    // to standard error, which a service manager usually keeps elsewhere.
    const std::string line = "No directory could keep the proof of block: " + std::to_string(proof.job_id) +
                             " for " + client.server_url() + " (" + kestro::string::join(failures, "; ") +
                             "); its /publish body: " + body;
    const bool logged = log_at_any_level(line);
    const bool on_stderr = write_to_stderr(line);
    if (logged && on_stderr) {
        return "the log and standard error";
    }
    if (logged || on_stderr) {
        return logged ? "the log" : "standard error";
    }
    return "no place: the log and standard error could not be written";
}

}  // namespace pelm::client

/*
 * Keeps disk copies of job witnesses. make_save_dir prepares the directory, witness_copy_path
 * derives each file name from the job id alone, and save_witnesses writes every job's witness to
 * its name. Failures are logged as warnings and never thrown.
 */
#include "prover/client/witness_copies.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "kestro/utils/log.hpp"

namespace pelm::client {

void make_save_dir(const std::string& dir) {
    struct stat info;
    // Any entry at the path, even a plain file, counts as present, so nothing is created.
    if (::stat(dir.c_str(), &info) == 0) {
        return;
    }
    // EEXIST covers a directory that appeared between the stat and the mkdir.
    if (::mkdir(dir.c_str(), 0750) != 0 && errno != EEXIST) {
        LOG(WARNING) << "cannot create the witness directory " << dir << ": " << std::strerror(errno);
    }
}

std::string witness_copy_path(const std::string& dir, int job_id) {
    return dir + "/block_" + std::to_string(job_id) + ".json";
}

void save_witnesses(const std::string& dir, const std::vector<ProverJob>& jobs) {
    for (const ProverJob& job : jobs) {
        const std::string path = witness_copy_path(dir, job.id);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (out) {
            out << job.witness.dump(2, ' ', false);
            out.close();
        }
        // Checked after close, so a failed open, write or flush each gives the warning.
        if (!out) {
            LOG(WARNING) << "cannot write the witness copy " << path;
        }
    }
}

}  // namespace pelm::client

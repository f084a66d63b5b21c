#include "prover/block_pool.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/export.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "kestro/utils/failure.hpp"
#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_generator.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verifier.hpp"
#include "prover/engine_options.hpp"
#include "prover/gpu_info.hpp"
#include "prover/key_paths.hpp"

namespace pelm {

namespace {

bool path_exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Keys decide which proofs the rollup accepts, so only the service's own user and group may replace them.
void make_key_directory(const std::string& path) {
    if (path.empty() || path_exists(path)) {
        return;
    }
    LOG(NOTICE) << "create proving key directory: " << path;
    if (::mkdir(path.c_str(), 0750) != 0 && errno != EEXIST) {
        LOG(WARNING) << "cannot create key directory " << path << ": " << std::strerror(errno);
    }
}

std::runtime_error no_prover(unsigned long block_size) {
    return std::runtime_error("the block pool of size " + std::to_string(block_size) +
                              " has no prover: no CUDA device");
}

// A prover taken from its pool for the life of the object.
class BorrowedProver {
  public:
    explicit BorrowedProver(BlockPool& pool) : pool_(pool), prover_(pool.get_prover()) {}
    ~BorrowedProver() { pool_.free_prover(prover_); }
    BorrowedProver(const BorrowedProver&) = delete;
    BorrowedProver& operator=(const BorrowedProver&) = delete;

    BlockProver* operator->() const { return prover_; }

  private:
    BlockPool& pool_;
    BlockProver* prover_;
};

}  // namespace

BlockPool::BlockPool(unsigned long block_size, Mode mode, CircuitFactory make_circuit,
                     libsnark::Config settings)
    : block_size_(block_size),
      mode_(mode),
      make_circuit_(std::move(make_circuit)),
      settings_(std::move(settings)) {
    make_key_directory(proving_key_dir);
    const BlockKeyPaths paths = block_key_paths(proving_key_dir, block_size);
    const std::string name = block_key_name(block_size);
    LOG(DEBUG) << "proving key: " << paths.proving_key << ", verify key: " << paths.verification_key;
    if (mode == Mode::VERIFY) {
        load_verification_key(paths.verification_key);
        return;
    }
    if (mode != Mode::PROVE) {
        return;
    }
    // Looked for first: without the key and without leave to make it, building provers is wasted work.
    const bool have_proving_key = path_exists(paths.proving_key);
    if (!have_proving_key) {
        CHECK(generate_key_if_not_exist) << "proving key file: " << paths.proving_key << " not exist.";
    }
    const int devices = GetGPUDeviceCount();
    if (devices == 0) {
        LOG(WARNING) << "no CUDA device: the block pool of size " << block_size << " cannot prove";
    }
    resize(static_cast<unsigned long>(devices));
    kestro::utils::interrupt_point();
    if (!have_proving_key) {
        LOG(INFO) << "generating key pair " << name;
        generate_keypair(paths.proving_key, paths.verification_key);
    }
    kestro::utils::interrupt_point();
    LOG(INFO) << "loading key pair " << name;
    load_proving_key(paths.proving_key);
    load_verification_key(paths.verification_key);
}

BlockPool::~BlockPool() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!work_pool_.empty()) {
        LOG(FATAL) << "Check Failed: [work_pool.size() == 0]\n\tstill have on-process prover";
        std::abort();
    }
}

void BlockPool::process(ProofTask& task) {
    CHECK(mode_ == Mode::PROVE) << "prover mode is not PROVE, switch first please";
    const BorrowedProver prover(*this);
    prover->process(task);
}

BlockProver* BlockPool::get_prover() {
    std::unique_lock<std::mutex> lock(mutex_);
    // With no prover in use either, nothing will ever come back: fail instead of waiting for ever.
    prover_returned_.wait(lock, [this] { return !free_pool_.empty() || work_pool_.empty(); });
    if (free_pool_.empty()) {
        throw no_prover(block_size_);
    }
    std::unique_ptr<BlockProver> prover = std::move(free_pool_.back());
    free_pool_.pop_back();
    prover->work_index_ = work_pool_.size();
    BlockProver* taken = prover.get();
    work_pool_.push_back(std::move(prover));
    lock.unlock();
    // The prover is this caller's alone from here on, so the reset need not hold up other callers.
    taken->reset_assignment();
    return taken;
}

void BlockPool::free_prover(BlockProver* prover) {
    std::lock_guard<std::mutex> lock(mutex_);
    CHECK(prover != nullptr && prover->work_index_ < work_pool_.size() &&
          work_pool_[prover->work_index_].get() == prover)
        << "the prover is not in use in this block pool";
    const unsigned long index = prover->work_index_;
    std::unique_ptr<BlockProver> returned = std::move(work_pool_[index]);
    if (index + 1 != work_pool_.size()) {
        work_pool_[index] = std::move(work_pool_.back());
        work_pool_[index]->work_index_ = index;
    }
    work_pool_.pop_back();
    free_pool_.push_back(std::move(returned));
    prover_returned_.notify_one();
}

unsigned long BlockPool::resize(unsigned long n) {
    std::lock_guard<std::mutex> resizing(resize_mutex_);
    unsigned long missing = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const unsigned long total = free_pool_.size() + work_pool_.size();
        missing = n > total ? n - total : 0;
    }
    std::vector<std::unique_ptr<BlockProver>> built;
    std::vector<std::unique_ptr<BlockProver>> doomed;
    unsigned long total = 0;
    try {
        for (unsigned long i = 0; i < missing; ++i) {
            built.push_back(std::make_unique<BlockProver>(static_cast<unsigned int>(block_size_), pk_, pvk_,
                                                          make_circuit_, settings_));
        }
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& prover : built) {
                free_pool_.push_back(std::move(prover));
            }
        }
        prover_returned_.notify_all();
        throw;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& prover : built) {
            free_pool_.push_back(std::move(prover));
        }
        total = trim_locked(n, doomed);
    }
    // Waiters re-check: new provers are free, or none is left at all.
    prover_returned_.notify_all();
    return total;
}

unsigned long BlockPool::trim_locked(unsigned long n, std::vector<std::unique_ptr<BlockProver>>& doomed) {
    const unsigned long working = work_pool_.size();
    const unsigned long keep_free = n > working ? n - working : 0;
    while (free_pool_.size() > keep_free) {
        doomed.push_back(std::move(free_pool_.back()));
        free_pool_.pop_back();
    }
    return n > working ? n : working;
}

std::string BlockPool::collect_status() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return "* Pool Capcity: " + std::to_string(free_pool_.size() + work_pool_.size()) + "\n" +
           "* Block Size(Tx Container): " + std::to_string(block_size_) + "\n" +
           "* Free Pool Size: " + std::to_string(free_pool_.size()) + "\n" +
           "* Work Pool Size: " + std::to_string(work_pool_.size()) + "\n";
}

void BlockPool::generate_keypair(const std::string& pk_path, const std::string& vk_path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_pool_.empty() && work_pool_.empty()) {
            throw std::runtime_error("cannot generate the keys of block size " + std::to_string(block_size_) +
                                     ": there is no CUDA device, so no block prover holds the circuit");
        }
    }
    libsnark::r1cs_gg_ppzksnark_zok_keypair<libff::mcl_bn128_pp> keypair;
    {
        const BorrowedProver prover(*this);
        keypair = libsnark::r1cs_gg_ppzksnark_zok_generator<libff::mcl_bn128_pp>(prover->constraint_system());
    }
    pk_ = ProvingKey(keypair.pk);
    vk_ = keypair.vk;

    // The proving key's presence is what says the keys exist, so it goes last: a run that stops between
    // the two files generates both again next time.
    try {
        make_key_directory(std::filesystem::path(vk_path).parent_path().string());
        ethsnarks::vk2json_file(vk_, vk_path);
    } catch (const std::exception& e) {
        throw key_file_error("cannot write the verification key", vk_path, e);
    }
    try {
        make_key_directory(std::filesystem::path(pk_path).parent_path().string());
        ethsnarks::writeToFile(pk_path, pk_);
    } catch (const std::exception& e) {
        throw key_file_error("cannot write the proving key", pk_path, e);
    }
}

void BlockPool::load_proving_key(const std::string& path) {
    try {
        pk_ = ethsnarks::loadFromFile<ProvingKey>(path);
    } catch (const std::exception& e) {
        throw key_file_error("cannot load the proving key", path, e);
    }
}

void BlockPool::load_verification_key(const std::string& path) {
    vk_ = read_verification_key(path);
    pvk_ = libsnark::r1cs_gg_ppzksnark_zok_verifier_process_vk<libff::mcl_bn128_pp>(vk_);
}

}  // namespace pelm

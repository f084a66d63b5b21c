#include "prover/block_pool.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/export.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "kestro/utils/failure.hpp"
#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_generator.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verifier.hpp"
#include "prover/engine_options.hpp"
#include "prover/gpu_info.hpp"
#include "prover/key_generation_lock.hpp"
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

// A key write that a killed process left behind is never finished: its temporary files only fill the disk.
void remove_abandoned_key_files(const BlockKeyPaths& paths) {
    for (const std::string* path : {&paths.proving_key, &paths.verification_key}) {
        for (const std::string& removed : ethsnarks::remove_abandoned_temporaries(*path)) {
            LOG(NOTICE) << "removed the unfinished key file " << removed << ": no writer holds it any more";
        }
    }
}

// Takes the verification key away when a generation ends without its proving key in place, however it
// ends: a verification key alone is no key pair, and the next generation would replace it anyway. Such a
// key is left by a proving key that could not be renamed into place after its verification key was, by a
// run killed between the two renames, or by an earlier version of this program. Used under the key
// generation lock, so no other pool puts keys of this name in place meanwhile.
class LoneVerificationKeyRemoval {
  public:
    LoneVerificationKeyRemoval(std::string pk_path, std::string vk_path)
        : pk_path_(std::move(pk_path)), vk_path_(std::move(vk_path)) {}
    ~LoneVerificationKeyRemoval() {
        std::error_code ignored;
        if (!path_exists(pk_path_) && std::filesystem::remove(vk_path_, ignored)) {
            LOG(NOTICE) << "removed the verification key " << vk_path_ << ": its proving key is not there";
        }
    }
    LoneVerificationKeyRemoval(const LoneVerificationKeyRemoval&) = delete;
    LoneVerificationKeyRemoval& operator=(const LoneVerificationKeyRemoval&) = delete;

  private:
    std::string pk_path_;
    std::string vk_path_;
};

std::runtime_error no_prover(unsigned long block_size) {
    return std::runtime_error("the block pool of size " + std::to_string(block_size) +
                              " has no prover: no CUDA device");
}

// A prover taken from its pool for the life of the object.
class BorrowedProver {
  public:
    BorrowedProver(BlockPool& pool, int device) : pool_(pool), prover_(pool.get_prover(device)) {}
    ~BorrowedProver() { pool_.free_prover(prover_); }
    BorrowedProver(const BorrowedProver&) = delete;
    BorrowedProver& operator=(const BorrowedProver&) = delete;

    BlockProver* operator->() const { return prover_; }

  private:
    BlockPool& pool_;
    BlockProver* prover_;
};

// A key file staged under its temporary (ethsnarks::StagedFile) in its directory, which is created when
// missing; every failure but the stop is the key_file_error `what` naming the key file.
class StagedKeyFile {
  public:
    StagedKeyFile(std::string path, std::string what) : path_(std::move(path)), what_(std::move(what)) {
        guarded([this] {
            make_key_directory(std::filesystem::path(path_).parent_path().string());
            file_.emplace(path_);
        });
    }

    void fill(const std::function<void(std::ostream&)>& write) {
        guarded([&] { file_->fill(write); });
    }
    void put_in_place() {
        guarded([this] { file_->put_in_place(); });
    }

  private:
    template <typename Step>
    void guarded(const Step& step) {
        try {
            step();
        } catch (const kestro::utils::InterruptError&) {
            throw;
        } catch (const std::exception& e) {
            throw key_file_error(what_, path_, e);
        }
    }

    std::string path_;
    std::string what_;
    std::optional<ethsnarks::StagedFile> file_;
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
    remove_abandoned_key_files(paths);
    const std::string name = block_key_name(block_size);
    LOG(DEBUG) << "proving key: " << paths.proving_key << ", verify key: " << paths.verification_key;
    if (mode == Mode::VERIFY) {
        load_verification_key(paths.verification_key);
        return;
    }
    if (mode != Mode::PROVE) {
        return;
    }
    const int devices = GetGPUDeviceCount();
    if (devices == 0) {
        LOG(WARNING) << "no CUDA device: the block pool of size " << block_size << " cannot prove";
    }
    if (!path_exists(paths.proving_key)) {
        CHECK(generate_key_if_not_exist) << "proving key file: " << paths.proving_key << " not exist.";
        // One generation per key name at a time, across every service on the key directory: the others
        // wait for it and then load what it wrote, so all of them prove with one pair.
        const KeyGenerationLock lock(paths.lock, name);
        if (path_exists(paths.proving_key)) {
            LOG(INFO) << "the keys " << name << " were generated by another block pool meanwhile";
        } else {
            const LoneVerificationKeyRemoval lone_key(paths.proving_key, paths.verification_key);
            generate_keypair(paths.proving_key, paths.verification_key);
            kestro::utils::interrupt_point();
        }
    }
    // Both keys are read before any prover is built: a missing or damaged key then costs no circuit,
    // however many tasks of this size come. Keys just generated are read back from their files.
    LOG(INFO) << "loading key pair " << name;
    load_verification_key(paths.verification_key);
    load_proving_key(paths.proving_key);
    kestro::utils::interrupt_point();
    resize(static_cast<unsigned long>(devices));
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
    const BorrowedProver prover(*this, task.device);
    prover->process(task);
}

BlockProver* BlockPool::get_prover(int device) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The prover of the named device when the pool has one, so that a device holds one working set;
    // otherwise, and for kAnyDevice, the most recently returned prover.
    const auto device_held = [&](const std::vector<std::unique_ptr<BlockProver>>& provers) {
        return std::any_of(provers.begin(), provers.end(),
                           [&](const auto& p) { return p->device() == device; });
    };
    const auto pick = [&]() -> std::vector<std::unique_ptr<BlockProver>>::iterator {
        if (device != kAnyDevice && (device_held(free_pool_) || device_held(work_pool_))) {
            return std::find_if(free_pool_.begin(), free_pool_.end(),
                                [&](const auto& p) { return p->device() == device; });
        }
        return free_pool_.empty() ? free_pool_.end() : free_pool_.end() - 1;
    };
    auto chosen = free_pool_.end();
    // With no prover in use either, nothing will ever come back: fail instead of waiting for ever.
    prover_returned_.wait(lock, [&] {
        chosen = pick();
        return chosen != free_pool_.end() || work_pool_.empty();
    });
    if (chosen == free_pool_.end()) {
        throw no_prover(block_size_);
    }
    std::unique_ptr<BlockProver> prover = std::move(*chosen);
    free_pool_.erase(chosen);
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
    // Waiters may wait for different devices: each one checks whether this prover is the one it needs.
    prover_returned_.notify_all();
}

unsigned long BlockPool::resize(unsigned long n) {
    std::lock_guard<std::mutex> resizing(resize_mutex_);
    std::vector<int> devices;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        devices = missing_devices_locked(n);
    }
    std::vector<std::unique_ptr<BlockProver>> built;
    std::vector<std::unique_ptr<BlockProver>> doomed;
    unsigned long total = 0;
    try {
        for (const int device : devices) {
            built.push_back(std::make_unique<BlockProver>(static_cast<unsigned int>(block_size_), device, pk_,
                                                          pvk_, make_circuit_, settings_));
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

std::vector<int> BlockPool::missing_devices_locked(unsigned long n) const {
    // Provers per device, over at least one device: a pool may hold more provers than the machine has
    // devices, or provers while it has none (their tasks then fail on the device check).
    std::vector<unsigned long> load(static_cast<size_t>(std::max(1, GetGPUDeviceCount())), 0);
    for (const auto* provers : {&free_pool_, &work_pool_}) {
        for (const auto& prover : *provers) {
            const auto device = static_cast<size_t>(prover->device());
            load.resize(std::max(load.size(), device + 1), 0);
            ++load[device];
        }
    }
    const unsigned long total = free_pool_.size() + work_pool_.size();
    std::vector<int> devices;
    while (total + devices.size() < n) {
        const auto least = std::min_element(load.begin(), load.end());
        ++*least;
        devices.push_back(static_cast<int>(least - load.begin()));
    }
    return devices;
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
    // Both key files are created before the provers and the generation, which take minutes for a block
    // circuit: a key directory that cannot take them fails in seconds, and the files stay this pool's,
    // locked, until they are written.
    StagedKeyFile vk_file(vk_path, "cannot write the verification key");
    StagedKeyFile pk_file(pk_path, "cannot write the proving key");
    bool no_prover = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        no_prover = free_pool_.empty() && work_pool_.empty();
    }
    if (no_prover) {
        resize(static_cast<unsigned long>(GetGPUDeviceCount()));
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_pool_.empty() && work_pool_.empty()) {
            throw std::runtime_error("cannot generate the keys of block size " + std::to_string(block_size_) +
                                     ": there is no CUDA device, so no block prover holds the circuit");
        }
    }
    kestro::utils::interrupt_point();
    LOG(INFO) << "generating key pair " << block_key_name(block_size_);
    libsnark::r1cs_gg_ppzksnark_zok_keypair<libff::mcl_bn128_pp> keypair;
    {
        const BorrowedProver prover(*this, kAnyDevice);
        keypair = libsnark::r1cs_gg_ppzksnark_zok_generator<libff::mcl_bn128_pp>(prover->constraint_system());
    }
    pk_ = ProvingKey(keypair.pk);
    vk_ = keypair.vk;
    kestro::utils::interrupt_point();

    const std::string text = ethsnarks::vk2json(vk_);
    vk_file.fill([&text](std::ostream& out) { out << text; });
    // Hundreds of MB: a stop must not wait for the whole write.
    pk_file.fill(ethsnarks::checking_the_stop([this](std::ostream& out) { out << pk_; }));
    // Both files are complete on disk; the proving key's presence is what says the keys exist, so it
    // comes last.
    vk_file.put_in_place();
    pk_file.put_in_place();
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

#ifndef LIBSNARK_GADGETLIB1_CONSTANT_STORAGE_HPP_
#define LIBSNARK_GADGETLIB1_CONSTANT_STORAGE_HPP_

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

namespace libsnark {

/// The process-wide table of distinct constraint coefficients; compact constraint terms name their
/// coefficient by its position here. Position 0 holds one and position 1 zero; entries are only ever
/// appended, never changed or removed, no two entries are equal, and a position never changes.
///
/// Thread safety: `intern` may be called from any number of threads at once (it serialises on a lock);
/// `operator[]` takes no lock and may run concurrently with `intern`, because entries live in chunks
/// that are never moved or freed while the process runs.
///
/// Must first be used after the curve set-up has fixed the field constants: the entry for one is taken
/// when the table is created.
template <typename FieldT>
class ConstantStorage {
  public:
    static_assert(std::is_trivially_copyable<FieldT>::value, "coefficients are compared by their bytes");

    /// The process-wide table, created on first use (thread-safe) and destroyed at process exit.
    static ConstantStorage& getInstance() {
        static ConstantStorage instance;
        return instance;
    }

    ConstantStorage(const ConstantStorage&) = delete;
    ConstantStorage& operator=(const ConstantStorage&) = delete;

    /// The position of `coeff`, appended at the end when no equal entry exists. Two elements are equal
    /// when their (fully reduced) representations are, so equal coefficients share one position.
    /// Throws std::length_error when the table is full (2^28 distinct coefficients).
    uint32_t intern(const FieldT& coeff) {
        // One and zero are by far the most frequent coefficients; their positions are fixed.
        if (coeff == (*this)[0]) {
            return 0;
        }
        if (coeff == (*this)[1]) {
            return 1;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = index_.find(key_of(coeff));
        if (found != index_.end()) {
            return found->second;
        }
        return append(coeff);
    }

    /// The entry at `position`, which must be a position handed out by `intern`. No lock, no bounds check.
    const FieldT& operator[](uint32_t position) const {
        return chunks_[position >> chunk_bits].load(std::memory_order_acquire)[position & chunk_mask];
    }

    /// The number of entries.
    uint32_t size() const { return size_.load(std::memory_order_acquire); }

    ~ConstantStorage() {
        for (auto& chunk : chunks_) {
            delete[] chunk.load(std::memory_order_relaxed);
        }
    }

  private:
    static constexpr unsigned chunk_bits = 12;
    static constexpr uint32_t chunk_size = uint32_t(1) << chunk_bits;
    static constexpr uint32_t chunk_mask = chunk_size - 1;
    static constexpr uint32_t max_chunks = uint32_t(1) << 16;

    using Key = std::array<uint64_t, (sizeof(FieldT) + 7) / 8>;
    struct KeyHash {
        size_t operator()(const Key& key) const {
            uint64_t h = 0;
            for (const uint64_t limb : key) {
                h = (h ^ limb) * 0x9E3779B97F4A7C15ull;
            }
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };

    ConstantStorage() {
        std::lock_guard<std::mutex> lock(mutex_);
        append(FieldT::one());
        append(FieldT::zero());
    }

    static Key key_of(const FieldT& coeff) {
        Key key{};
        std::memcpy(key.data(), &coeff, sizeof(FieldT));
        return key;
    }

    // Caller holds mutex_.
    uint32_t append(const FieldT& coeff) {
        const uint32_t position = size_.load(std::memory_order_relaxed);
        const uint32_t chunk = position >> chunk_bits;
        if (chunk >= max_chunks) {
            throw std::length_error("coefficient table is full");
        }
        FieldT* storage = chunks_[chunk].load(std::memory_order_relaxed);
        if (storage == nullptr) {
            storage = new FieldT[chunk_size];
            chunks_[chunk].store(storage, std::memory_order_release);
        }
        storage[position & chunk_mask] = coeff;
        index_.emplace(key_of(coeff), position);
        size_.store(position + 1, std::memory_order_release);
        return position;
    }

    std::array<std::atomic<FieldT*>, max_chunks> chunks_{};
    std::atomic<uint32_t> size_{0};
    std::mutex mutex_;
    std::unordered_map<Key, uint32_t, KeyHash> index_;
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_CONSTANT_STORAGE_HPP_

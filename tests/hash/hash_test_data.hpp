#ifndef TESTS_HASH_HASH_TEST_DATA_HPP_
#define TESTS_HASH_HASH_TEST_DATA_HPP_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The messages, keys and hex helpers shared by the byte-level hash tests. The formulas are those of
// tools/gen_hash_cases.py, which produced the golden digests.
namespace hash_test {

inline std::vector<uint8_t> message(size_t n) {
    std::vector<uint8_t> m(n);
    for (size_t i = 0; i < n; ++i) {
        m[i] = static_cast<uint8_t>((31 * i + 7) % 256);
    }
    return m;
}

inline std::vector<uint8_t> key(size_t n) {
    std::vector<uint8_t> k(n);
    for (size_t i = 0; i < n; ++i) {
        k[i] = static_cast<uint8_t>((13 * i + 1) % 256);
    }
    return k;
}

inline std::string to_hex(const uint8_t* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

inline std::string to_hex(const std::vector<uint8_t>& v) {
    return to_hex(v.data(), v.size());
}

// Chunk sizes for streaming: odd sizes around the block lengths, used in turn until the input ends.
inline const std::vector<size_t>& odd_chunks() {
    static const std::vector<size_t> sizes = {1, 3, 7, 13, 0, 63, 65, 5, 127, 129, 31};
    return sizes;
}

}  // namespace hash_test

#endif  // TESTS_HASH_HASH_TEST_DATA_HPP_

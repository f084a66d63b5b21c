/*
 * Computes SHA-256 and SHA-224 with a caller-owned context. Update first tops up a buffered
 * partial block and compresses it from block_words as native words. It then compresses whole
 * 64-byte blocks straight from the input as big-endian bytes and buffers the tail. Final appends
 * the 0x80 marker, zero-pads and stores the 64-bit bit count in words 14 and 15, spending one
 * extra block when the marker leaves no room. The two variants differ only in initial words and
 * digest length.
 */
#include "ethsnarks/src/hash/sha256.hpp"

namespace ethsnarks {

const uint32_t K256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

namespace {

const uint32_t sha256_initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
const uint32_t sha224_initial[8] = {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                                    0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4};

constexpr uint32_t block_bytes = 64;
// The last two words of the final block carry the bit count.
constexpr uint32_t length_words_start = 14;

unsigned char sha256_static_digest[32];
unsigned char sha224_static_digest[28];

// Only called with counts from 2 to 25, so neither shift reaches 32.
inline uint32_t rotr32(uint32_t x, unsigned n) {
    return (x >> n) | (x << (32 - n));
}
inline uint32_t big_sigma0(uint32_t x) {
    return rotr32(x, 2) ^ rotr32(x, 13) ^ rotr32(x, 22);
}
inline uint32_t big_sigma1(uint32_t x) {
    return rotr32(x, 6) ^ rotr32(x, 11) ^ rotr32(x, 25);
}
inline uint32_t small_sigma0(uint32_t x) {
    return rotr32(x, 7) ^ rotr32(x, 18) ^ (x >> 3);
}
inline uint32_t small_sigma1(uint32_t x) {
    return rotr32(x, 17) ^ rotr32(x, 19) ^ (x >> 10);
}
inline uint32_t choose(uint32_t x, uint32_t y, uint32_t z) {
    return (x & y) ^ (~x & z);
}
inline uint32_t majority(uint32_t x, uint32_t y, uint32_t z) {
    return (x & y) ^ (x & z) ^ (y & z);
}

// Bytes 01 02 03 04 give 0x01020304.
inline uint32_t load32_be(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void start(sha256_context* c, const uint32_t initial[8], uint32_t digest_length) {
    for (int i = 0; i < 8; ++i) {
        c->hash_words[i] = initial[i];
    }
    c->bit_count_low = 0;
    c->bit_count_high = 0;
    c->buffer_fill = 0;
    c->digest_length = digest_length;
}

// Appends one byte to the buffered block. The first byte of a word overwrites it whole, so the bytes
// below the last one buffered are always zero.
inline void buffer_byte(sha256_context* c, unsigned char byte) {
    // Example: buffer_fill 5 selects word 1 and shift 16, so the byte lands in the second-highest
    // byte of that word.
    const uint32_t word = c->buffer_fill / 4;
    const unsigned shift = 24 - 8 * (c->buffer_fill % 4);
    if (shift == 24) {
        c->block_words[word] = uint32_t(byte) << 24;
    } else {
        c->block_words[word] |= uint32_t(byte) << shift;
    }
    ++c->buffer_fill;
}

// Zeroes the buffered block from the first word with no buffered byte up to (excluding) word end.
inline void zero_words_after_fill(sha256_context* c, uint32_t end) {
    // Rounds the fill up to whole words so a partly filled word keeps its bytes: fill 5 starts
    // zeroing at word 2.
    for (uint32_t i = (c->buffer_fill + 3) / 4; i < end; ++i) {
        c->block_words[i] = 0;
    }
}

}  // namespace

void sha256_block(sha256_context* c, const void* data, size_t num, bool host_order) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // The words view is read only when host_order is set; that path expects 4-byte-aligned native
    // words.
    const uint32_t* words = static_cast<const uint32_t*>(data);
    uint32_t w[64];
    for (size_t block = 0; block < num; ++block) {
        for (int t = 0; t < 16; ++t) {
            w[t] = host_order ? words[16 * block + t] : load32_be(bytes + block_bytes * block + 4 * t);
        }
        // Expands the 16 message words to the 64-entry schedule; the sums wrap modulo 2^32.
        for (int t = 16; t < 64; ++t) {
            w[t] = small_sigma1(w[t - 2]) + w[t - 7] + small_sigma0(w[t - 15]) + w[t - 16];
        }
        uint32_t a = c->hash_words[0], b = c->hash_words[1], cc = c->hash_words[2], d = c->hash_words[3];
        uint32_t e = c->hash_words[4], f = c->hash_words[5], g = c->hash_words[6], h = c->hash_words[7];
        // The 64 rounds shift a..h down one place and insert the two new words, with all additions
        // wrapping modulo 2^32.
        for (int t = 0; t < 64; ++t) {
            const uint32_t t1 = h + big_sigma1(e) + choose(e, f, g) + K256[t] + w[t];
            const uint32_t t2 = big_sigma0(a) + majority(a, b, cc);
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = cc;
            cc = b;
            b = a;
            a = t1 + t2;
        }
        // The feed-forward adds the round output to the chained value.
        c->hash_words[0] += a;
        c->hash_words[1] += b;
        c->hash_words[2] += cc;
        c->hash_words[3] += d;
        c->hash_words[4] += e;
        c->hash_words[5] += f;
        c->hash_words[6] += g;
        c->hash_words[7] += h;
    }
}

void sha256_block_data_order(sha256_context* c, const void* data, size_t num) {
    sha256_block(c, data, num, false);
}

void sha256_block_host_order(sha256_context* c, const uint32_t* words, size_t num) {
    sha256_block(c, words, num, true);
}

void SHA256_Transform(sha256_context* c, const unsigned char* block) {
    sha256_block_data_order(c, block, 1);
}

int SHA256_Init(sha256_context* c) {
    start(c, sha256_initial, 32);
    return 1;
}

int SHA224_Init(sha256_context* c) {
    start(c, sha224_initial, 28);
    return 1;
}

int SHA256_Update(sha256_context* c, const void* data, size_t len) {
    if (len == 0) {
        return 1;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // The count grows by 8 bits per byte, carries from the low half into the high half through a
    // 64-bit sum, and wraps modulo 2^64.
    const uint64_t bits = (uint64_t(c->bit_count_high) << 32 | c->bit_count_low) + 8 * uint64_t(len);
    c->bit_count_low = uint32_t(bits);
    c->bit_count_high = uint32_t(bits >> 32);

    // A partial block is topped up first. If the input runs out before 64 bytes, everything stays
    // buffered.
    if (c->buffer_fill != 0) {
        while (c->buffer_fill < block_bytes && len > 0) {
            buffer_byte(c, *bytes++);
            --len;
        }
        if (c->buffer_fill < block_bytes) {
            return 1;
        }
        sha256_block_host_order(c, c->block_words, 1);
        c->buffer_fill = 0;
    }
    // Whole blocks are compressed directly from data without copying.
    const size_t blocks = len / block_bytes;
    if (blocks > 0) {
        sha256_block_data_order(c, bytes, blocks);
        bytes += blocks * block_bytes;
        len -= blocks * block_bytes;
    }
    // At most 63 bytes are left here, so buffer_fill stays below 64 after the loop.
    while (len > 0) {
        buffer_byte(c, *bytes++);
        --len;
    }
    return 1;
}

int SHA224_Update(sha256_context* c, const void* data, size_t len) {
    return SHA256_Update(c, data, len);
}

int SHA256_Final(unsigned char* md, sha256_context* c) {
    buffer_byte(c, 0x80);
    // After the marker, more than 56 bytes leave no room for the two length words. Example: 60
    // bytes buffered before the marker give 61, so this block is padded and compressed, and a
    // second block of zeros carries the length.
    if (c->buffer_fill > 4 * length_words_start) {
        zero_words_after_fill(c, 16);
        sha256_block_host_order(c, c->block_words, 1);
        c->buffer_fill = 0;
    }
    zero_words_after_fill(c, length_words_start);
    // The high half goes first, which makes the 64-bit count big-endian across words 14 and 15.
    c->block_words[14] = c->bit_count_high;
    c->block_words[15] = c->bit_count_low;
    sha256_block_host_order(c, c->block_words, 1);

    // This check runs after the last compression, so the hash words are already updated when 0 is
    // returned.
    if (c->digest_length > 32) {
        return 0;
    }
    // Copies 8 words for SHA-256 and 7 for SHA-224, each written big-endian.
    for (uint32_t i = 0; i < c->digest_length / 4; ++i) {
        const uint32_t h = c->hash_words[i];
        md[4 * i] = static_cast<unsigned char>(h >> 24);
        md[4 * i + 1] = static_cast<unsigned char>(h >> 16);
        md[4 * i + 2] = static_cast<unsigned char>(h >> 8);
        md[4 * i + 3] = static_cast<unsigned char>(h);
    }
    c->buffer_fill = 0;
    return 1;
}

int SHA224_Final(unsigned char* md, sha256_context* c) {
    return SHA256_Final(md, c);
}

// A null md redirects the digest into the shared static buffer, which the next null call
// overwrites.
unsigned char* SHA256(const void* data, size_t len, unsigned char* md) {
    if (md == nullptr) {
        md = sha256_static_digest;
    }
    sha256_context c;
    SHA256_Init(&c);
    SHA256_Update(&c, data, len);
    SHA256_Final(md, &c);
    return md;
}

unsigned char* SHA224(const void* data, size_t len, unsigned char* md) {
    if (md == nullptr) {
        md = sha224_static_digest;
    }
    sha256_context c;
    SHA224_Init(&c);
    SHA224_Update(&c, data, len);
    SHA224_Final(md, &c);
    return md;
}

}  // namespace ethsnarks

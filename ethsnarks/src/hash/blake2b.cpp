/*
 * Computes BLAKE2b digests with a caller-owned context. blake2b_init mixes the digest and key
 * lengths into the IV and, for a key, lays it out as a first zero-padded block. blake2b_update
 * fills the 128-byte buffer and compresses a full buffer only when another byte arrives.
 * blake2b_final counts the real bytes, zero-pads and compresses the last block with the final
 * flag. blake2b chains the three calls.
 */
#include "ethsnarks/src/hash/blake2b.hpp"

#include <cstring>

const uint64_t blake2b_iv[8] = {0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL,
                                0xa54ff53a5f1d36f1ULL, 0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL,
                                0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL};

namespace {

// Message schedule: row r % 10 picks the message words of round r.
const uint8_t sigma[10][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4},
    {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13},
    {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11},
    {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5},
    {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
};

// Rounds 10 and 11 reuse schedule rows 0 and 1 through r % 10.
constexpr int rounds = 12;

// Only called with 16, 24, 32 and 63, so both shift counts stay between 1 and 63.
inline uint64_t rotr64(uint64_t x, unsigned n) {
    return (x >> n) | (x << (64 - n));
}

// Reads bytes from the highest down, so p[0] ends in the low byte: bytes 01 00 00 00 00 00 00 00
// give 1.
inline uint64_t load64_le(const uint8_t* p) {
    uint64_t x = 0;
    for (int i = 7; i >= 0; --i) {
        x = (x << 8) | p[i];
    }
    return x;
}

// Additions wrap modulo 2^64 because the words are unsigned; the rotation counts are fixed by the
// algorithm.
inline void mix(uint64_t v[16], int a, int b, int c, int d, uint64_t x, uint64_t y) {
    v[a] = v[a] + v[b] + x;
    v[d] = rotr64(v[d] ^ v[a], 32);
    v[c] = v[c] + v[d];
    v[b] = rotr64(v[b] ^ v[c], 24);
    v[a] = v[a] + v[b] + y;
    v[d] = rotr64(v[d] ^ v[a], 16);
    v[c] = v[c] + v[d];
    v[b] = rotr64(v[b] ^ v[c], 63);
}

// A wrapped low word ends below n: low 2^64 − 64 plus n = 128 gives 64, so the high word takes the
// carry.
inline void add_to_byte_count(blake2b_context* ctx, uint64_t n) {
    ctx->byte_count[0] += n;
    if (ctx->byte_count[0] < n) {
        ++ctx->byte_count[1];
    }
}

}  // namespace

void blake2b_compress(blake2b_context* ctx, bool last) {
    uint64_t v[16];
    uint64_t m[16];
    for (int i = 0; i < 8; ++i) {
        v[i] = ctx->hash_words[i];
        v[i + 8] = blake2b_iv[i];
    }
    // The byte count covers every byte compressed so far, including this block.
    v[12] ^= ctx->byte_count[0];
    v[13] ^= ctx->byte_count[1];
    // Inverting v[14] sets the final-block flag.
    if (last) {
        v[14] = ~v[14];
    }
    for (int i = 0; i < 16; ++i) {
        m[i] = load64_le(ctx->buffer + 8 * i);
    }
    for (int r = 0; r < rounds; ++r) {
        const uint8_t* s = sigma[r % 10];
        mix(v, 0, 4, 8, 12, m[s[0]], m[s[1]]);
        mix(v, 1, 5, 9, 13, m[s[2]], m[s[3]]);
        mix(v, 2, 6, 10, 14, m[s[4]], m[s[5]]);
        mix(v, 3, 7, 11, 15, m[s[6]], m[s[7]]);
        mix(v, 0, 5, 10, 15, m[s[8]], m[s[9]]);
        mix(v, 1, 6, 11, 12, m[s[10]], m[s[11]]);
        mix(v, 2, 7, 8, 13, m[s[12]], m[s[13]]);
        mix(v, 3, 4, 9, 14, m[s[14]], m[s[15]]);
    }
    // The feed-forward folds both halves of the working vector into the chained value.
    for (int i = 0; i < 8; ++i) {
        ctx->hash_words[i] ^= v[i] ^ v[i + 8];
    }
}

int blake2b_init(blake2b_context* ctx, size_t outlen, const void* key, size_t keylen) {
    // The checks come before any write, so a refused call leaves ctx as it was.
    if (outlen == 0 || outlen > 64 || keylen > 64) {
        return -1;
    }
    for (int i = 0; i < 8; ++i) {
        ctx->hash_words[i] = blake2b_iv[i];
    }
    // First word of the parameter block: digest length, key length, fanout 1, depth 1.
    ctx->hash_words[0] ^= 0x01010000ULL ^ (static_cast<uint64_t>(keylen) << 8) ^ outlen;
    ctx->byte_count[0] = 0;
    ctx->byte_count[1] = 0;
    ctx->buffer_fill = 0;
    ctx->digest_length = outlen;
    // Zeroes the key block's padding; blake2b_update then copies the key into bytes 0..keylen−1.
    std::memset(ctx->buffer + keylen, 0, sizeof(ctx->buffer) - keylen);
    if (keylen > 0) {
        blake2b_update(ctx, key, keylen);
        // A fill of 128 counts the key block as a full 128 bytes. The next update byte compresses
        // it as a non-last block, or blake2b_final compresses it as the last block when there is
        // no message.
        ctx->buffer_fill = sizeof(ctx->buffer);
    }
    return 0;
}

void blake2b_update(blake2b_context* ctx, const void* in, size_t inlen) {
    const uint8_t* bytes = static_cast<const uint8_t*>(in);
    for (size_t i = 0; i < inlen; ++i) {
        // A full buffer is compressed only when a further byte arrives, so the final block is
        // never compressed early.
        if (ctx->buffer_fill == sizeof(ctx->buffer)) {
            add_to_byte_count(ctx, ctx->buffer_fill);
            blake2b_compress(ctx, false);
            ctx->buffer_fill = 0;
        }
        ctx->buffer[ctx->buffer_fill++] = bytes[i];
    }
}

void blake2b_final(blake2b_context* ctx, void* out) {
    // Only the real bytes are counted; the zero padding adds nothing to the count.
    add_to_byte_count(ctx, ctx->buffer_fill);
    std::memset(ctx->buffer + ctx->buffer_fill, 0, sizeof(ctx->buffer) - ctx->buffer_fill);
    ctx->buffer_fill = sizeof(ctx->buffer);
    blake2b_compress(ctx, true);
    uint8_t* digest = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < ctx->digest_length; ++i) {
        // Writes each hash word little-endian and truncates to digest_length bytes.
        digest[i] = static_cast<uint8_t>(ctx->hash_words[i / 8] >> (8 * (i % 8)));
    }
}

int blake2b(void* out, size_t outlen, const void* key, size_t keylen, const void* in, size_t inlen) {
    blake2b_context ctx;
    if (blake2b_init(&ctx, outlen, key, keylen) != 0) {
        return -1;
    }
    blake2b_update(&ctx, in, inlen);
    blake2b_final(&ctx, out);
    return 0;
}

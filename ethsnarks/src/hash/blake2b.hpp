#ifndef ETHSNARKS_HASH_BLAKE2B_HPP_
#define ETHSNARKS_HASH_BLAKE2B_HPP_

#include <cstddef>
#include <cstdint>

// BLAKE2b in its sequential mode (no salt, no personalisation), keyed or unkeyed, with 1 to 64 bytes of
// output. Every function works only on the caller's context and buffers: different contexts may be used
// from different threads at once, one context from one thread at a time. Nothing allocates or fails
// except the length checks of blake2b_init and blake2b.

// Chained state of one digest computation. Plain record owned by the caller.
struct blake2b_context {
    uint8_t buffer[128];     // input block being filled
    uint64_t hash_words[8];  // chained hash value h
    uint64_t byte_count[2];  // bytes compressed so far, 128-bit, low word first
    size_t buffer_fill;      // bytes held in buffer, 0..128
    size_t digest_length;    // output length in bytes, 1..64
};

// The BLAKE2b initialisation vector (the first 64 bits of the fractional parts of the square roots of
// the first eight primes).
extern const uint64_t blake2b_iv[8];

// Starts a digest of outlen bytes (1..64) keyed with keylen bytes at key (0..64; key may be null when
// keylen is 0). A key occupies one whole zero-padded block of its own. Returns 0, or -1 with ctx left
// untouched when outlen is 0 or above 64 or keylen is above 64.
int blake2b_init(blake2b_context* ctx, size_t outlen, const void* key, size_t keylen);

// Absorbs inlen bytes at in (in may be null when inlen is 0). The last full block stays buffered until
// more input arrives, so blake2b_final always compresses a block with the last-block flag.
void blake2b_update(blake2b_context* ctx, const void* in, size_t inlen);

// Pads and compresses the final block and writes ctx->digest_length bytes to out. The context is spent
// afterwards: start a new digest with blake2b_init.
void blake2b_final(blake2b_context* ctx, void* out);

// One-shot digest: blake2b_init, blake2b_update over all of in, blake2b_final into out. Returns 0, or -1
// with nothing written when the lengths are refused as in blake2b_init. The whole input is absorbed
// before out is written, so out may be the same memory as in.
int blake2b(void* out, size_t outlen, const void* key, size_t keylen, const void* in, size_t inlen);

// The compression function F over ctx->buffer with the current byte count; last marks the final block.
// An internal step of the functions above, exposed for them only.
void blake2b_compress(blake2b_context* ctx, bool last);

#endif  // ETHSNARKS_HASH_BLAKE2B_HPP_

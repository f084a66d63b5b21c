#ifndef ETHSNARKS_HASH_SHA256_HPP_
#define ETHSNARKS_HASH_SHA256_HPP_

#include <cstddef>
#include <cstdint>

// SHA-256 and SHA-224 over byte strings. The functions keep the customary names SHA256_Init, SHA256, ...
// but live in namespace ethsnarks: the HTTP library brings OpenSSL's libcrypto into the same process, and
// it exports those very names as global symbols with another context layout, so global definitions of
// ours would silently replace its functions or be replaced by them.
//
// Every function works only on the caller's context and buffers: different contexts may be used from
// different threads at once. The exception is SHA256 and SHA224 with a null output pointer, which write
// a shared static buffer and must not run concurrently.
namespace ethsnarks {

// Running state of one digest. Plain record owned by the caller.
struct sha256_context {
    uint32_t hash_words[8];  // H0..H7
    uint32_t bit_count_low;  // 64-bit count of message bits, low half
    uint32_t bit_count_high;
    uint32_t block_words[16];  // buffered partial block, big-endian words, partial word at the top
    uint32_t buffer_fill;      // bytes buffered, 0..63
    uint32_t digest_length;    // 32 for SHA-256, 28 for SHA-224
};

// Round constants.
extern const uint32_t K256[64];

// Start a SHA-256 (SHA-224) digest. Always return 1.
int SHA256_Init(sha256_context* c);
int SHA224_Init(sha256_context* c);

// Absorb len bytes at data (data may be null when len is 0). Whole 64-byte blocks are compressed straight
// from data; only a partial block is copied into the context. Always return 1.
int SHA256_Update(sha256_context* c, const void* data, size_t len);
int SHA224_Update(sha256_context* c, const void* data, size_t len);

// Pad, compress and write the digest to md: digest_length / 4 big-endian words (32 bytes for SHA-256, 28
// for SHA-224). Return 1, or 0 with nothing written when digest_length is above 32. The hash words and
// the bit count stay as they are; start a new digest with an init function.
int SHA256_Final(unsigned char* md, sha256_context* c);
int SHA224_Final(unsigned char* md, sha256_context* c);

// One-shot digests of len bytes at data into md, or into a static buffer of the function when md is null
// (not safe to call concurrently then). Return the pointer written.
unsigned char* SHA256(const void* data, size_t len, unsigned char* md);
unsigned char* SHA224(const void* data, size_t len, unsigned char* md);

// Compress one 64-byte block into c->hash_words; the bit count and the buffer are not touched.
void SHA256_Transform(sha256_context* c, const unsigned char* block);

// Compress num 64-byte blocks of bytes (message words read big-endian).
void sha256_block_data_order(sha256_context* c, const void* data, size_t num);

// Compress num blocks of 16 message words each, taken as they are. The words may be c->block_words.
void sha256_block_host_order(sha256_context* c, const uint32_t* words, size_t num);

// The block loop behind the two entries above: host_order selects 32-bit words over bytes.
void sha256_block(sha256_context* c, const void* data, size_t num, bool host_order);

}  // namespace ethsnarks

#endif  // ETHSNARKS_HASH_SHA256_HPP_

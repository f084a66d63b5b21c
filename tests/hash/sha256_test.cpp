/*
 * Checks the library's SHA-256 and SHA-224 against fixed hex digests: one-shot calls, a context
 * fed in uneven chunks, known examples, zero-length updates, null output buffers, a refused digest
 * length, and the lower-level block entries. Each message comes from hash_test::message by length,
 * and each digest is compared as hex, so a case needs only its length and expected strings.
 */
#include "ethsnarks/src/hash/sha256.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/hash/hash_test_data.hpp"

namespace {

using namespace ethsnarks;
using hash_test::message;
using hash_test::to_hex;

// Lengths 55, 56, 63, 64, 65, 127, 128 and 129 sit at the 64-byte block edges, where SHA padding
// with its 0x80 byte and 8-byte length fits in the last block or needs another. Length 0 hashes
// padding alone.
struct ShaCase {
    size_t message_length;
    const char* sha256;
    const char* sha224;
};

// From tools/gen_hash_cases.py (hashlib.sha256, hashlib.sha224).
const ShaCase cases[] = {
    {0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
     "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
    {1, "ca358758f6d27e6cf45272937977a748fd88391db679ceda7dc7bf1f005ee879",
     "00ecd5f138422b8ad74c9799fd826c531bad2fcabc7450bee2aa8c2a"},
    {55, "8aa994584139d128848eeebc4e815639ba5ab6e6e39574195a63ac4f14f7c43b",
     "c0c292e161a463ae5b77f08438f45cc0b34c0fa8e2fe0c6a8ddce7f5"},
    {56, "ad574708f75c044c9b85de64cb568ee7711ff4f36448c6242f053ba8f6cc2b63",
     "ad0e4dae43e8b3bbcb2755e9bb1ef283a363a8155ff2531ef38c83d7"},
    {63, "280ed3e8ff1df845b2e7dfe6ac6cee817bef20e783cc65abc41b818b4d2fe076",
     "c6ba0426bcdb6fc8de3db3147ae140e48c003ddae8898acc1af67e81"},
    {64, "c6ab9724ade5b6a7a1edfffb12f3aa9181351355af8fd08c919952ad211339dd",
     "0d8dc940d62a2c2926eb2602fec283d0e12a9cf9fac0db61a466a550"},
    {65, "788367c73c7ddf4c53f65e68cc0d943e6227ab55b0e78ba63ace822b1c6301c0",
     "136e6cc78e857fdd1fa55c9e2fd6dec806e80ee988cccf7d80631b1d"},
    {127, "192409cd280e14b743642ad1343fbd3e82d9305de72c078117745a679210cc3d",
     "99962c7ff8b4bd587556cd580ed2ed51549ed3300c9c36ab980682df"},
    {128, "cc548ca2dec1f6fe4f58b2e27aa9c7521607df1130d140b55a4dad0665302356",
     "65d5a809d2ab2fde48a321060b4eb97d28fc6700df36dcf5c5db18b2"},
    {129, "81e89a7b2911aaa7795f9e3d4910cb47d6cd2b00d83b8399481527261a1a7519",
     "1d0a8cb4de859567156da4db3b70e16534409db9ab790899cdc26252"},
    {1000, "5097e7d587352f5097062ae679f37bda5802d9f875aba14c8cb4d1a188ada179",
     "2dc7f66b50af36588ccf95cf6374a6c0722d9ea1b03cb637b1f40488"},
};

std::string sha256_hex(const std::vector<uint8_t>& m) {
    unsigned char md[32];
    SHA256(m.data(), m.size(), md);
    return to_hex(md, sizeof(md));
}

std::string sha224_hex(const std::vector<uint8_t>& m) {
    unsigned char md[28];
    SHA224(m.data(), m.size(), md);
    return to_hex(md, sizeof(md));
}

// Streams m in the odd chunk sizes into a context started by init and returns the hex digest.
std::string streamed_hex(int (*init)(sha256_context*), const std::vector<uint8_t>& m) {
    sha256_context c;
    init(&c);
    size_t offset = 0;
    // The loop runs while bytes remain, so a 0-byte message calls only Final. Each chunk is the
    // next odd size, taken in a cycle, clipped to what is left: at offset 60 of a 65-byte message,
    // a size of 7 becomes 5.
    for (size_t i = 0; offset < m.size(); ++i) {
        const size_t chunk =
            std::min(hash_test::odd_chunks()[i % hash_test::odd_chunks().size()], m.size() - offset);
        EXPECT_EQ(1, SHA256_Update(&c, m.data() + offset, chunk));
        offset += chunk;
    }
    unsigned char md[32];
    EXPECT_EQ(1, SHA256_Final(md, &c));
    // The length comes from the context, so one helper yields 32 bytes after SHA256_Init and the
    // 28 bytes the SHA-224 digests expect after SHA224_Init.
    return to_hex(md, c.digest_length);
}

TEST(Sha256, OneShotMatchesReferenceDigests) {
    for (const ShaCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message_length);
        const std::vector<uint8_t> m = message(c.message_length);
        EXPECT_EQ(c.sha256, sha256_hex(m));
        EXPECT_EQ(c.sha224, sha224_hex(m));
    }
}

TEST(Sha256, StreamingInOddChunksMatchesReferenceDigests) {
    for (const ShaCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message_length);
        const std::vector<uint8_t> m = message(c.message_length);
        EXPECT_EQ(c.sha256, streamed_hex(SHA256_Init, m));
        EXPECT_EQ(c.sha224, streamed_hex(SHA224_Init, m));
    }
}

TEST(Sha256, FipsExamples) {
    const std::string abc = "abc";
    const std::string two_blocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", sha256_hex(bytes(abc)));
    EXPECT_EQ("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
              sha256_hex(bytes(two_blocks)));
    EXPECT_EQ("23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7", sha224_hex(bytes(abc)));
    EXPECT_EQ("75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525", sha224_hex(bytes(two_blocks)));
    // One million bytes streamed in odd chunks, so many chunks straddle block edges.
    EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
              streamed_hex(SHA256_Init, std::vector<uint8_t>(1000000, 'a')));
}

TEST(Sha256, ZeroLengthUpdateChangesNothing) {
    const std::vector<uint8_t> m = message(70);
    sha256_context c;
    // Zeroing first also sets any padding bytes inside the struct, so the byte-wise memcmp below
    // sees only changes Update makes.
    std::memset(&c, 0, sizeof(c));
    SHA256_Init(&c);
    SHA256_Update(&c, m.data(), m.size());
    sha256_context before = c;
    EXPECT_EQ(1, SHA256_Update(&c, m.data(), 0));
    // A null pointer with length 0 must be accepted and, like the call above, change no field.
    EXPECT_EQ(1, SHA256_Update(&c, nullptr, 0));
    EXPECT_EQ(0, std::memcmp(&before, &c, sizeof(c)));
}

TEST(Sha256, NullOutputUsesTheStaticBufferOfEachFunction) {
    const std::vector<uint8_t> m = message(65);
    unsigned char* p256 = SHA256(m.data(), m.size(), nullptr);
    // The 1-byte call writes into the same static buffer, so p256 now holds the digest of the
    // message's first byte; this matches cases[1] because message(65) starts with message(1).
    EXPECT_EQ(p256, SHA256(m.data(), 1, nullptr));
    EXPECT_EQ(cases[1].sha256, to_hex(p256, 32));
    unsigned char* p224 = SHA224(m.data(), m.size(), nullptr);
    EXPECT_NE(p256, p224);
    // p224 holds the 65-byte SHA-224 digest, cases[6]; the next check shows this call did not
    // touch SHA256's buffer.
    EXPECT_EQ(cases[6].sha224, to_hex(p224, 28));
    EXPECT_EQ(cases[1].sha256, to_hex(p256, 32));

    unsigned char mine[32];
    // Given a caller's buffer, the function returns that pointer.
    EXPECT_EQ(mine, SHA256(m.data(), m.size(), mine));
}

TEST(Sha256, FinalRefusesDigestLengthAboveThirtyTwo) {
    sha256_context c;
    SHA256_Init(&c);
    c.digest_length = 33;
    // A buffer of 40 bytes filled with 0xAA shows any write, including one past 32 bytes, so the
    // refusal must leave all of it untouched.
    std::vector<unsigned char> md(40, 0xAA);
    EXPECT_EQ(0, SHA256_Final(md.data(), &c));
    EXPECT_EQ(std::vector<unsigned char>(40, 0xAA), md);
}

// Transform, the byte block loop and the word block loop compress a block alike and leave the count alone.
TEST(Sha256, BlockEntriesAgree) {
    const std::vector<uint8_t> m = message(128);
    sha256_context streamed;
    SHA256_Init(&streamed);
    SHA256_Update(&streamed, m.data(), 128);

    sha256_context transformed;
    SHA256_Init(&transformed);
    // Two direct Transform calls compress two 64-byte blocks, the same as the 128-byte Update
    // above.
    SHA256_Transform(&transformed, m.data());
    SHA256_Transform(&transformed, m.data() + 64);
    // Transform adds nothing to the bit count, unlike Update.
    EXPECT_EQ(0u, transformed.bit_count_low);

    sha256_context by_bytes;
    SHA256_Init(&by_bytes);
    sha256_block_data_order(&by_bytes, m.data(), 2);

    std::vector<uint32_t> words(32);
    for (size_t i = 0; i < words.size(); ++i) {
        // Each word is four message bytes read big-endian, so the host-order entry gets the same
        // words the byte entry decodes.
        words[i] = uint32_t(m[4 * i]) << 24 | uint32_t(m[4 * i + 1]) << 16 | uint32_t(m[4 * i + 2]) << 8 |
                   m[4 * i + 3];
    }
    sha256_context by_words;
    SHA256_Init(&by_words);
    sha256_block_host_order(&by_words, words.data(), 2);

    // All eight state words must match across the four paths; no path calls Final, so padding
    // plays no part.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(streamed.hash_words[i], transformed.hash_words[i]);
        EXPECT_EQ(streamed.hash_words[i], by_bytes.hash_words[i]);
        EXPECT_EQ(streamed.hash_words[i], by_words.hash_words[i]);
    }
}

}  // namespace

/*
 * Checks the blake2b one-shot and streaming functions against fixed digests, using messages and
 * keys built by the hash_test formulas. The case lengths sit on either side of the 128-byte block
 * boundary, and the cases cover both unkeyed and keyed hashing. Further tests check that bad
 * output or key lengths are refused with no side effects, that hashing in place works, and that
 * the blake2b_context counters buffer_fill and byte_count behave as expected. Streaming is driven
 * as blake2b_init, then any number of blake2b_update calls, then one blake2b_final.
 */
#include "ethsnarks/src/hash/blake2b.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/hash/hash_test_data.hpp"

namespace {

using hash_test::key;
using hash_test::message;
using hash_test::to_hex;

// One golden case: the message and key are rebuilt from their lengths by hash_test::message and
// hash_test::key, so only the lengths and the expected digest are stored.
struct Blake2bCase {
    size_t message_length;
    size_t output_length;
    size_t key_length;
    // Lowercase hex, two characters per output byte, so its length is always twice output_length.
    const char* digest;
};

// From tools/gen_hash_cases.py (hashlib.blake2b).
const Blake2bCase cases[] = {
    // clang-format off
    {0, 64, 0, "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419d25e1031afee585313896444934eb04b903a685b1448b755d56f701afe9be2ce"},
    {0, 32, 0, "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8"},
    {1, 64, 0, "dc19b62fbd4e480a12134892649b0c86c21540830bf61aa81e7e13868e7d23ed78ed66b94f6ea8bb779261b98782745fc85ad1dfe9b07859ed77c28b94eaac85"},
    {1, 32, 0, "873e4fe9e41e924911bba3ec53ff4782efc8c0f244fb75c879f8a4328d0142ca"},
    {55, 64, 0, "1cc23482409e9a857dc173691df3cba237dd3b2d3e9da4c8ba7c8adfb73f0c8ac1f92de4b23f92577d3cf43a1fccd110cf9ec5f4e1617f654f7c31370916e617"},
    {55, 32, 0, "ecadd617794eb521e80d52e54a24e824ac243a2ad4aa9f8a674c9917d6cb1347"},
    {56, 64, 0, "6ca7b272481f46102d6f8826d4dfe25550e8dc12999cff31c428d2db0c58157825d6627ee508bbf52b3ebe83c16e7a4ba83a2180f8938d79ed89cdcd81250301"},
    {56, 32, 0, "a7fd5a1bb916e4a093bfbd917e2625f20611aa251b01e9db7f65ca3f0e4ef12f"},
    {63, 64, 0, "96a4646a2c8d50eda88a8ce645f2e1b6b8f3ca3abdab7ef095997f8b1e6e8ae2fb8767f2f9238011a9758ab7d0fbed9c96fa34528b169fed65eb24abc0ed84bb"},
    {63, 32, 0, "0745452c1dfca7e1ea6051fc7112a622b0131377e4ab08825d5b8223b37e0a8a"},
    {64, 64, 0, "7f7b84dae9ba53172b941f0f0d588ce38c60842ea94ae0f66f397048f3e787122e76873aa058212b97455b282e974fd7fbd85fb864e4a9fb0dad73609cbd4461"},
    {64, 32, 0, "7f6ac9517a5a27b6a059aca25d95f3a144115a759b71ee3990df65191573c5e2"},
    {65, 64, 0, "a45f100c5a3b4acaf7a6fb4b3b2dc3e456495fc8acdc6f7af0959b3b7f13c1a7895e2abe30dd00345c7ab406bad58e36f015b2ad60350aa846f85a1280d143ce"},
    {65, 32, 0, "cbcc0b56230a8c21aaa9ce88b5631ebd9dbd1aebd009a765f77f0ce0b9793023"},
    {127, 64, 0, "3dd556bc15bb8a1c16ce9bc28f245325f5bfc50e84f44c539b7172295d22d81b613a19324b278b3a06dca69a7c9f7d38b9862fa8f2230a9818fe126ef207aa17"},
    {127, 32, 0, "cb805dad055a842f1092d84639d7fe552ac7189003dc8d2fc4606d01921b8962"},
    {128, 64, 0, "88134c9c2bda5481ec42b0d53611231ab7c21ccbbbcf5bc813acffea3eef47c1bb198748d222a9a0d0899631eb39b8c63d61ab1bc8128196e615dc9032ebf5bf"},
    {128, 32, 0, "82783c69cecd49386e8825c6b20f3b41a43b4c9e3a21b627d88bf025046e4c72"},
    {129, 64, 0, "458471021bb1880be73a9a9054316b4b5b83cd27e0ece6f76987d52eb53ccea9ea89e5f1d5a45343536d439e4a125e733c41f2aef79aa299d076a10fc3b283f2"},
    {129, 32, 0, "b71e24c47c2d5cc68a99732abb05b9f80f2ecdd7744e9d111f453bb26f917e69"},
    {1000, 64, 0, "82dd7f967c8cf7d791ab973f395ce10666ac0616a47b0042abc07ab7f9057733d2ccd271b1679e3074256091e733eec08744c08d86a079c8e690e887dd4810f4"},
    {1000, 32, 0, "5d0119acc3b3fb1d1e878b458ef4140eee7d2ecaec6cdbe8a095b6c2da4b06b7"},
    {0, 64, 64, "e0c5144fda1b1d28b5b1422dcffe6b1cfa33702c64a76fe292cb3705f5fcec7ad32faaa7170493524c80179ed71f061dcc6debf2c30559666840e221e673d0cf"},
    {0, 32, 1, "39baa6ec1392eb910204adfac63cbd8561c2a78c0834d9a2fe5e549bbc80bd5f"},
    {1, 20, 17, "46bb08e20bfa5ce465cbf3952c44a38cf1cbd6d4"},
    {55, 1, 64, "aa"},
    {64, 33, 8, "bf9229d1e419e20a02e3810aafded45d88cbb4380fc5897df6dcff391f712bf51f"},
    {128, 64, 64, "160d1a6c8415224e55dcc30f7e040b81117a7226c80c6cb777eb992a5cb208a0f1334515c46cc7cf8e85931cc3a4aec555819e8158a9e8af7bca080509f74c86"},
    {129, 48, 32, "5d87b7b36aac9a1e9d5d7b62899d17dd9add92844b7b2cff5f3f48041ea0a5310581c2008c2f1c7f323f46908612c0ca"},
    {1000, 5, 63, "e86ca4257f"},
    // clang-format on
};

// Every case goes through the one-shot call, which returns 0 on success, and its output is
// compared as hex.
TEST(Blake2b, OneShotMatchesReferenceDigests) {
    for (const Blake2bCase& c : cases) {
        // The trace names the failing case, since all cases run inside one test.
        SCOPED_TRACE(testing::Message() << "message " << c.message_length << " output " << c.output_length
                                        << " key " << c.key_length);
        const std::vector<uint8_t> m = message(c.message_length);
        const std::vector<uint8_t> k = key(c.key_length);
        std::vector<uint8_t> out(c.output_length);
        ASSERT_EQ(0, blake2b(out.data(), out.size(), k.data(), k.size(), m.data(), m.size()));
        EXPECT_EQ(c.digest, to_hex(out));
    }
}

// Feeds the same cases through update calls whose sizes cycle through odd_chunks, clamped to what
// remains. For example, a 55-byte message is split as 1, 3, 7, 13, 0 and then 31 (63 clamped to 55
// minus 24), so an empty update is also exercised mid-stream.
TEST(Blake2b, StreamingInOddChunksMatchesReferenceDigests) {
    for (const Blake2bCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message_length << " output " << c.output_length
                                        << " key " << c.key_length);
        const std::vector<uint8_t> m = message(c.message_length);
        const std::vector<uint8_t> k = key(c.key_length);
        blake2b_context ctx;
        ASSERT_EQ(0, blake2b_init(&ctx, c.output_length, k.data(), k.size()));
        size_t offset = 0;
        // The loop ends on offset rather than i, because a zero-sized chunk advances i without
        // consuming input.
        for (size_t i = 0; offset < m.size(); ++i) {
            const size_t chunk =
                std::min(hash_test::odd_chunks()[i % hash_test::odd_chunks().size()], m.size() - offset);
            blake2b_update(&ctx, m.data() + offset, chunk);
            offset += chunk;
        }
        std::vector<uint8_t> out(c.output_length);
        blake2b_final(&ctx, out.data());
        EXPECT_EQ(c.digest, to_hex(out));
    }
}

TEST(Blake2b, RfcExampleAbc) {
    uint8_t out[64];
    // No key is given as a null pointer with length 0.
    ASSERT_EQ(0, blake2b(out, sizeof(out), nullptr, 0, "abc", 3));
    EXPECT_EQ(
        "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
        "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923",
        to_hex(out, sizeof(out)));
}

// Each shape has an output length of 0 or 65, a key length of 65, or both, and each must be
// rejected with -1. Both buffers are pre-filled so that any write would show.
TEST(Blake2b, RefusedLengthsWriteNothing) {
    struct Shape {
        size_t output_length;
        size_t key_length;
    };
    // The key is 65 bytes long, so reading s.key_length bytes of it stays in bounds for every
    // shape.
    const std::vector<uint8_t> k = key(65);
    const std::vector<uint8_t> m = message(10);
    for (const Shape s : {Shape{0, 0}, Shape{65, 0}, Shape{32, 65}, Shape{0, 65}}) {
        SCOPED_TRACE(testing::Message() << "output " << s.output_length << " key " << s.key_length);
        // At 80 bytes the buffer is longer than any requested length, so a stray write past the
        // requested output length would also be caught.
        std::vector<uint8_t> out(80, 0xAA);
        EXPECT_EQ(-1, blake2b(out.data(), s.output_length, k.data(), s.key_length, m.data(), m.size()));
        EXPECT_EQ(std::vector<uint8_t>(80, 0xAA), out);

        blake2b_context ctx;
        // The context and a reference copy share one fill pattern, and a byte-wise compare proves
        // that the failing init wrote nothing.
        std::memset(&ctx, 0x5C, sizeof(ctx));
        blake2b_context untouched;
        std::memset(&untouched, 0x5C, sizeof(untouched));
        EXPECT_EQ(-1, blake2b_init(&ctx, s.output_length, k.data(), s.key_length));
        EXPECT_EQ(0, std::memcmp(&ctx, &untouched, sizeof(ctx)));
    }
}

// The Poseidon constant chain hashes each 32-byte digest into itself.
TEST(Blake2b, OutputMayBeTheInput) {
    // First the digest is computed into a separate buffer. The same hash is then done in place,
    // with output and input sharing one buffer, and the two results must be equal.
    std::vector<uint8_t> buffer = message(32);
    uint8_t separate[32];
    ASSERT_EQ(0, blake2b(separate, 32, nullptr, 0, buffer.data(), 32));
    ASSERT_EQ(0, blake2b(buffer.data(), 32, nullptr, 0, buffer.data(), 32));
    EXPECT_EQ(to_hex(separate, 32), to_hex(buffer));
}

// A full 128-byte block stays buffered, with byte_count unchanged, until at least one more byte
// arrives. It is compressed then, because the last block must be kept for blake2b_final.
TEST(Blake2b, FullBlockIsCompressedOnlyWhenMoreInputFollows) {
    const std::vector<uint8_t> m = message(129);
    blake2b_context ctx;
    ASSERT_EQ(0, blake2b_init(&ctx, 64, nullptr, 0));
    blake2b_update(&ctx, m.data(), 128);
    EXPECT_EQ(128u, ctx.buffer_fill);
    EXPECT_EQ(0u, ctx.byte_count[0]);
    // The 129th byte forces the buffered block out: byte_count becomes 128, and only the new byte
    // remains in the buffer.
    blake2b_update(&ctx, m.data() + 128, 1);
    EXPECT_EQ(1u, ctx.buffer_fill);
    EXPECT_EQ(128u, ctx.byte_count[0]);

    // A key is one whole block of its own, still waiting for the final compression.
    const std::vector<uint8_t> k = key(3);
    // Re-initialising the same context resets it. With a 3-byte key, buffer_fill is a full 128
    // rather than 3.
    ASSERT_EQ(0, blake2b_init(&ctx, 64, k.data(), k.size()));
    EXPECT_EQ(128u, ctx.buffer_fill);
    EXPECT_EQ(0u, ctx.byte_count[0]);
}

// Starting the low word at UINT64_MAX - 63 and compressing one 128-byte block gives 2^64 - 1 - 63
// + 128 = 2^64 + 64. The low word therefore wraps to 64, and the high word takes the carry of 1.
// The 129th byte stays buffered.
TEST(Blake2b, ByteCountCarriesIntoHighWord) {
    const std::vector<uint8_t> m = message(129);
    blake2b_context ctx;
    ASSERT_EQ(0, blake2b_init(&ctx, 64, nullptr, 0));
    ctx.byte_count[0] = UINT64_MAX - 63;
    blake2b_update(&ctx, m.data(), m.size());
    EXPECT_EQ(64u, ctx.byte_count[0]);
    EXPECT_EQ(1u, ctx.byte_count[1]);
}

}  // namespace

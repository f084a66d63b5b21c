#ifndef TESTS_SHA256_GADGET_SHA256_GADGET_CASES_HPP_
#define TESTS_SHA256_GADGET_SHA256_GADGET_CASES_HPP_

#include <cstddef>
#include <cstdint>

// Golden values from tools/gen_sha256_gadget_cases.py (hashlib, and a Python-integer compression checked
// against hashlib). Messages of n bytes are byte i = (29 * i + 3 * n + 5) mod 256.

namespace sha256_gadget_test {

struct DigestCase {
    size_t message_bytes;
    const char* digest_hex;
};

// clang-format off
inline const DigestCase kDigestCases[] = {
    {1, "beead77994cf573341ec17b58bbf7eb34d2711c993c1d976b128b3188dc1829a"},
    {2, "b89f6c155ea697da28d2033ff939c76048c6d8d281b32b9e077a252c3a0251e3"},
    {31, "307cc7f3e0b164f57395ff49bdc5052060f50b19143aebe94e33b50b87a36afe"},
    {32, "6977e6edcb2f5752eafba65d9399c611d7be266c2a6b3200fe2d776fdfb1636e"},
    {54, "2658d160456cb2d0a39df81f3b6bbf148367f1e6a962c9c4c8565fd1e8519684"},
    {55, "b4113ea9ec9606396a25c040b6b14314801929e40cc37b4e7cb32279048e9e33"},
    {56, "70c096b0c91980d53c0962a10d2e8e2c1335265b9d2a8d47db4ed5aa313b1817"},
    {63, "a12814a251dc7c44d13607c2c48bc76c829d113c493b8e50d412efb1019a6582"},
    {64, "474a4e949c3ab76f9209ca13277f8e417cad6df9efb5c585ca2979bedaf93333"},
    {65, "8a37f5e96939d8cc77ba16813f1860acdcbcd9d1c1987d4e79b306f016bfa0da"},
    {118, "2941830748379a9bc43719ec124a141069654e890eb4ad8e1a66aa76f78e7f59"},
    {119, "3634995d7431a80fb7de2f444f459161b717d934eeaf2ed8c51f90081b66ff2b"},
    {120, "1215b332818b0d83b17d43b07886f421d7ec65a70ba92f044d3c6cc8e75ecc3f"},
    {127, "c1ee2c58aca6f152037010ca7d15f944b7f77579dde5a6f4ccc041d5688ea9e9"},
    {128, "c56141a4d0c593ebb90158bc112c72bff49a512e898b945656b16526d994f0cb"},
    {129, "4c49aef34c35f515fb2e3cbe91f4eb68233e42b15616a8f151fcf9c37911ecb2"},
    {183, "cc11f5f25d35de1a63f9ed7468e041b61c2332c5f7660114f14e383b9eb74d2b"},
    {184, "7b2f8f9930e5fa4c848bb2a9fbb7dc8b7f2908fc88d464174d316b36ac45c359"},
    {200, "b3f2223e498cb4d2a921be5740d9ab621ef7277ec60e4ec9a3bbeef9a197f099"},
};
// clang-format on

// Raw compressions: the first three chain from the initial value over the padded block of a message of
// 0, 3 and 55 bytes (so the output is that message's digest); the others use arbitrary chaining values.
struct CompressionCase {
    const char* chaining_hex;
    const char* block_hex;
    const char* output_hex;
};

// clang-format off
inline const CompressionCase kCompressionCases[] = {
    {"6a09e667bb67ae853c6ef372a54ff53a510e527f9b05688c1f83d9ab5be0cd19",
     "80000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"6a09e667bb67ae853c6ef372a54ff53a510e527f9b05688c1f83d9ab5be0cd19",
     "0e2b4880000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000018",
     "92fe8b678b03a5d859326b41ebdd36942581ba95335f3618f1884b070dbf2892"},
    {"6a09e667bb67ae853c6ef372a54ff53a510e527f9b05688c1f83d9ab5be0cd19",
     "aac7e4011e3b587592afcce90623405d7a97b4d1ee0b2845627f9cb9d6f3102d4a6784a1bedbf815324f6c89a6c3e0fd1a3754718eabc88000000000000001b8",
     "b4113ea9ec9606396a25c040b6b14314801929e40cc37b4e7cb32279048e9e33"},
    {"6c576fac826886b3a5fae199620355cdcba276b4802181e68dceb53410bf51ed",
     "ec5ad15e47c025fcf3b4140f8c2e56b2fa46cffe77368ead0953e60302689f1f88717ad1627a87e6fdf88a5c979a72f849bd17254a96a76b4c481a12f8c4ca3f",
     "a51fc38edc34a8d415636743f8c26f529942407906435f9d96177765d23d2e0b"},
    {"c4a963d9eac81f55b0ff4b105d5090b0350fa08f70ae8496075cd6f9c65d2c4c",
     "44acc58bb01fbe9efeb87d86877b919563b3f9d867c3915d82e207c8b806797ee3d1696222f496241ac2ebb5c3448f3805e8e81182d7bd31a0e6a11e8622f81b",
     "fd83c96def1dd8a7db6d9c2d3429b8addc9755957c54301cb96a27ebee6131fb"},
    {"1cfb58065327b7f7bc03b487589dcb949e7cca69613b874780eaf8be7bfb06ab",
     "9cfeb9b8187f574009bce6fd82c8cc79cd2123b35850940dfc70298c6da453dd3f3157f2e36ea463378d4d0deeeeab79c214b8fdbb18d2f6f585282a138125f8",
     "825e925394f4f8de31a555c13058083bc0659155e586a7cfcb8afeee1bdee28b"},
};
// clang-format on

// The word functions of the schedule and the rounds on 32-bit words; every combination of three bits
// occurs in the fourth row.
struct WordFunctionCase {
    uint32_t x, y, z;
    uint32_t small_sigma0, small_sigma1, big_sigma0, big_sigma1, choice, majority;
};

// clang-format off
inline const WordFunctionCase kWordFunctionCases[] = {
    {0x7e4328bc, 0xf4a61a7f, 0xe8155a62, 0xbd1bfcd6, 0xf1562023, 0x56d1c9cf, 0xc7e29af8, 0xf4165a7e, 0xfc071a7e},
    {0xd6951ce9, 0x5d05b321, 0xf319c3d9, 0x8e45fc01, 0x2ddc74df, 0xc69854c8, 0x70eef23b, 0x750dd331, 0xd71593e9},
    {0x2ee71116, 0xc5654bc3, 0xfe1e2d50, 0xedc4a7b9, 0x6aa26b6b, 0x9f4cebc6, 0x09f6cbb1, 0xd47d2d42, 0xee670952},
    {0xf0f0f0f0, 0xcccccccc, 0xaaaaaaaa, 0xc3c3c3c3, 0x665a5a5a, 0x78787878, 0xa5a5a5a5, 0xcacacaca, 0xe8e8e8e8},
    {0xffffffff, 0x00000000, 0x80000001, 0x1fffffff, 0x003fffff, 0xffffffff, 0xffffffff, 0x00000000, 0x80000001},
};
// clang-format on

}  // namespace sha256_gadget_test

#endif  // TESTS_SHA256_GADGET_SHA256_GADGET_CASES_HPP_

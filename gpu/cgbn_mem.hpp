#pragma once

// One unsigned number of BITS bits as 32-bit limbs, least significant first, with no header: the unit of
// every device array. On the little-endian host the 32 bytes of a 256-bit number are also its four 64-bit
// limbs, least significant first, so host field elements (Montgomery form) are copied in and out byte for
// byte.

#include <cstdint>
#include <type_traits>

template <unsigned int BITS>
struct cgbn_mem_t {
    uint32_t _limbs[(BITS + 31) / 32];
};

static_assert(sizeof(cgbn_mem_t<256>) == 32, "a 256-bit number is 32 bytes on both sides");
static_assert(std::is_trivially_copyable<cgbn_mem_t<256>>::value, "device numbers are copied as bytes");

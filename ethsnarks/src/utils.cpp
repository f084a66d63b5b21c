/*
 * Helpers for moving between bytes, bit vectors, field elements and protoboard variables, plus
 * SHA-256 message padding built from constrained variables. Bytes become a field element through
 * GMP's mpz_import, then a four-limb bigint, then the field. bv_to_bytes packs bits through
 * bit_list_to_ints. bits2blocks_padded allocates variables on pb and adds constraints to its
 * system, so each call changes the circuit.
 */
#include "ethsnarks/src/utils.hpp"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <gmp.h>

#include "libff/algebra/fields/bigint.hpp"
#include "libff/common/invariant.hpp"
#include "libff/common/utils.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace ethsnarks {

namespace {

using LC = libsnark::linear_combination<FieldT>;

// order 1: first byte most significant; order -1: first byte least significant.
FieldT bytes_to_FieldT(const uint8_t* p, size_t n, int order) {
    // The second check below requires this to be 32, the bytes of a bigint<4>, which holds only
    // for num_bits from 248 to 255.
    const size_t n_bytes = FieldT::num_bits / 8 + 1;
    libff::enforce_invariant(n <= n_bytes, "in_count <= n_bytes");
    mpz_t k;
    mpz_init(k);
    // Reads n words of one byte each; order picks which end is most significant, and within a
    // one-byte word the endianness and nail arguments have no effect.
    mpz_import(k, n, order, 1, 0, 0, p);
    const libff::bigint<4> item(k);
    mpz_clear(k);
    libff::enforce_invariant(sizeof(item.data) == n_bytes, "sizeof(item.data) == n_bytes");
    return FieldT(item);
}

}  // namespace

FieldT lc_val(const ProtoboardT& pb, const libsnark::linear_combination<FieldT>& lc) {
    FieldT sum = FieldT::zero();
    for (const libsnark::linear_term<FieldT>& term : lc.terms) {
        // Each term adds its coefficient times the value of the variable with that index; an empty
        // combination gives zero.
        sum += term.coeff * pb.val(libsnark::variable<FieldT>(term.index));
    }
    return sum;
}

VariableArrayT make_var_array(ProtoboardT& pb, size_t n, const std::string& annotation) {
    VariableArrayT array;
    array.allocate(pb, n, annotation);
    return array;
}

VariableT make_variable(ProtoboardT& pb, const std::string& annotation) {
    VariableT variable;
    variable.allocate(pb, annotation);
    return variable;
}

VariableArrayT VariableArray_from_bits(ProtoboardT& pb, const std::vector<bool>& bits,
                                       const std::string& annotation) {
    VariableArrayT array = make_var_array(pb, bits.size(), annotation);
    array.fill_with_bits(pb, bits);
    return array;
}

VariableArrayT flatten(const std::vector<VariableArrayT>& arrays) {
    size_t total = 0;
    for (const VariableArrayT& array : arrays) {
        total += array.size();
    }
    VariableArrayT result;
    // Reserving the summed size up front means the inserts below never reallocate.
    result.reserve(total);
    for (const VariableArrayT& array : arrays) {
        result.insert(result.end(), array.begin(), array.end());
    }
    return result;
}

FieldT bytes_to_FieldT_bigendian(const uint8_t* p, size_t n) {
    return bytes_to_FieldT(p, n, 1);
}

FieldT bytes_to_FieldT_littleendian(const uint8_t* p, size_t n) {
    return bytes_to_FieldT(p, n, -1);
}

bool is_negative(const FieldT& x) {
    const libff::bigint<4> value = x.as_bigint();
    const libff::bigint<4> negated = (-x).as_bigint();
    // Limbs are compared from the most significant (index 3) down; for x = 1, -x is r - 1, so the
    // function returns true, and for zero both sides match and it returns false.
    for (size_t i = 4; i-- > 0;) {
        if (value.data[i] != negated.data[i]) {
            return value.data[i] < negated.data[i];
        }
    }
    return false;
}

std::vector<bool> bytes_to_bv(const uint8_t* p, size_t n) {
    std::vector<bool> bits;
    bits.reserve(8 * n);
    for (size_t k = 0; k < n; ++k) {
        for (int bit = 7; bit >= 0; --bit) {
            bits.push_back(((p[k] >> bit) & 1) != 0);
        }
    }
    return bits;
}

std::vector<unsigned long> bit_list_to_ints(std::vector<bool> bits, size_t wordsize) {
    libff::enforce_invariant(wordsize >= 1 && wordsize <= 64, "wordsize >= 1 && wordsize <= 64");
    std::vector<unsigned long> words;
    words.reserve(bits.size() / wordsize);
    // k + wordsize <= size drops a partial last word; for example, 10 bits with wordsize 8 give
    // one word.
    for (size_t k = 0; k + wordsize <= bits.size(); k += wordsize) {
        unsigned long word = 0;
        for (size_t j = 0; j < wordsize; ++j) {
            // Shifting left before each new bit leaves the first bit of the group on top; bits 1,
            // 0, 1 with wordsize 3 give 5.
            word = (word << 1) | (bits[k + j] ? 1ul : 0ul);
        }
        words.push_back(word);
    }
    return words;
}

void bv_to_bytes(const std::vector<bool>& bits, uint8_t* out) {
    const std::vector<unsigned long> bytes = bit_list_to_ints(bits, 8);
    for (size_t i = 0; i < bytes.size(); ++i) {
        out[i] = static_cast<uint8_t>(bytes[i] & 0xFF);
    }
}

std::vector<bool> int_list_to_bits(const std::initializer_list<unsigned long>& values,
                                   const std::initializer_list<unsigned long>& sizes) {
    size_t total = 0;
    for (const unsigned long size : sizes) {
        total += size;
    }
    std::vector<bool> bits(total, false);
    size_t offset = 0;
    auto value = values.begin();
    // The loop stops at the end of the shorter list.
    for (auto size = sizes.begin(); size != sizes.end() && value != values.end(); ++size, ++value) {
        for (unsigned long j = 0; j < *size; ++j) {
            const unsigned long bit = *size - 1 - j;
            // The bit < 64 test keeps the shift below the width of unsigned long; for example,
            // value 5 with size 4 writes 0, 1, 0, 1.
            bits[offset + j] = bit < 64 && ((*value >> bit) & 1) != 0;
        }
        offset += *size;
    }
    return bits;
}

const std::vector<VariableArrayT> bits2blocks_padded(ProtoboardT& pb, const VariableArrayT& in_bits,
                                                     size_t block_size) {
    const size_t n = in_bits.size();
    libff::enforce_invariant((n % 8) == 0, "(in_bits.size() % 8) == 0");
    libff::enforce_invariant(n > 0, "in_bits.size() > 0");
    libff::enforce_invariant(block_size > 0, "block_size > 0");
    // The padded length is n + 65 (one 1 bit plus 64 length bits) rounded up to a whole block;
    // with block 512, n = 8 gives 512 and n = 448 gives 1024.
    const size_t total = (n + 65 + block_size - 1) / block_size * block_size;

    std::vector<VariableArrayT> blocks(total / block_size, VariableArrayT(block_size));
    for (size_t p = 0; p < total; ++p) {
        libsnark::pb_variable<FieldT>& slot = blocks[p / block_size][p % block_size];
        // Message positions reuse the caller's variables, so no variable or constraint is added
        // for them.
        if (p < n) {
            slot = in_bits[p];
            continue;
        }
        slot.allocate(pb);
        // The single 1 bit sits right after the message and is constrained as slot · 1 = 1.
        if (p == n) {
            pb.val(slot) = FieldT::one();
            pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(slot, LC(1), LC(1)));
        } else if (p < total - 64) {
            pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(slot, LC(1), LC(0)));
        }
    }

    // The length goes into the last 64 positions of the padded message, which for blocks of 64 entries
    // or more are the last 64 slots of the last block.
    const uint64_t length = n;
    // This is libff's int_list_to_bits, not the one in this file: eight byte values at width 8
    // give the 64-bit length, most significant bit first.
    const libff::bit_vector length_bits = libff::int_list_to_bits(
        {(length >> 56) & 0xFF, (length >> 48) & 0xFF, (length >> 40) & 0xFF, (length >> 32) & 0xFF,
         (length >> 24) & 0xFF, (length >> 16) & 0xFF, (length >> 8) & 0xFF, length & 0xFF},
        8);
    for (size_t i = 0; i < 64; ++i) {
        const size_t p = total - 64 + i;
        const libsnark::pb_variable<FieldT>& slot = blocks[p / block_size][p % block_size];
        pb.constraint_system.add_constraint(
            libsnark::r1cs_constraint<FieldT>(slot, LC(1), LC(length_bits[i] ? 1 : 0)));
        pb.val(slot) = length_bits[i] ? FieldT::one() : FieldT::zero();
    }
    return blocks;
}

int char2int(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    throw std::invalid_argument("Invalid hex");
}

bool hex_to_bytes(const char* text, uint8_t* out, size_t n) {
    size_t length = std::strlen(text);
    if (length < 2) {
        return false;
    }
    // Only a lower-case "0x" counts as a prefix; the length check above also rejects empty text
    // even when n is 0.
    if (text[0] == '0' && text[1] == 'x') {
        text += 2;
        length -= 2;
    }
    if (length % 2 != 0 || length / 2 != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        // For example, "0x0aff" with n = 2 writes 0x0A and 0xFF; a bad digit throws after the
        // earlier bytes are already written.
        out[i] = static_cast<uint8_t>((char2int(text[2 * i]) << 4) | char2int(text[2 * i + 1]));
    }
    return true;
}

void print_bv(const char* prefix, const std::vector<bool>& bits) {
    std::printf("%s: ", prefix);
    for (size_t i = 0; i < bits.size(); ++i) {
        std::printf("%d", bits[i] ? 1 : 0);
        // Because the blank follows index 8, 16 and so on, the first group printed holds nine
        // digits and the later ones eight.
        if (i > 0 && i % 8 == 0) {
            std::printf(" ");
        }
    }
    std::printf("\n");
}

void print_bytes(const char* prefix, size_t n, const uint8_t* data) {
    std::printf("%s: ", prefix);
    for (size_t i = 0; i < n; ++i) {
        std::printf("%02X", data[i]);
    }
    std::printf("\n");
}

void dump_pb_r1cs_constraints(const ProtoboardT& pb) {
    // The cast only marks the parameter as used.
    static_cast<void>(pb);
}

}  // namespace ethsnarks

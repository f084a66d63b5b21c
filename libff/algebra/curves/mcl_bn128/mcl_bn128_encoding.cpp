/*
 * Turns points, GT elements and pairing precomputations into the binary records described in
 * mcl_bn128_encoding.hpp, and reads them back. Each record is built in a stack buffer of 32-byte
 * field blocks. Writers fill the buffer with put_blocks and send it in one write. Readers fill it
 * with read_exact and then decode each block with get_block, whose modulus check is the only check
 * on values. The *_blocks helpers list pointers to a value's base-field coordinates in record
 * order, so one list serves both directions. Every reader decodes into a local and assigns the
 * target only as its last step.
 */
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_encoding.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "libff/common/checked_stream.hpp"
#include "mcl/fp.hpp"
#include "mcl/fp2.hpp"
#include "mcl/fp6.hpp"
#include "mcl/pairing.hpp"

namespace libff {

namespace {

using mcl::bn::Fp;

// Every base-field element takes 32 bytes, so a record body is Blocks * 32 bytes; for example, a
// G1 body is 3 * 32 = 96 bytes, plus one flag byte.
constexpr size_t kBlockBytes = 32;
constexpr size_t kG1Blocks = 3;
constexpr size_t kG2Blocks = 6;
constexpr size_t kFp6Blocks = 6;
constexpr size_t kGTBlocks = 12;
// Readers compare only against kNonZeroFlag, so kZeroFlag is used only by the writers.
constexpr char kNonZeroFlag = '0';
constexpr char kZeroFlag = '1';
// Room reserved ahead of the records of a vector: the count is not trusted, so larger vectors grow as
// their records arrive.
constexpr size_t kReservedPoints = size_t{1} << 16;

template <size_t Blocks>
using Record = std::array<unsigned char, Blocks * kBlockBytes>;

// Copies the stored limbs a.d byte by byte, limb 0 first and each limb least significant byte
// first, so the bytes do not depend on the host's byte order.
void put_block(unsigned char* dst, const Fp& a) {
    for (size_t limb = 0; limb < 4; ++limb) {
        for (size_t b = 0; b < 8; ++b) {
            dst[limb * 8 + b] = static_cast<unsigned char>(a.d[limb] >> (8 * b));
        }
    }
}

// The inverse of put_block. It rebuilds the four limbs in a local array and copies them into an
// element only after isBelowModulus accepts them, so limbs at or above q are never stored.
Fp get_block(const unsigned char* src, const std::string& what) {
    uint64_t limbs[4];
    for (size_t limb = 0; limb < 4; ++limb) {
        uint64_t v = 0;
        for (size_t b = 0; b < 8; ++b) {
            v |= static_cast<uint64_t>(src[limb * 8 + b]) << (8 * b);
        }
        limbs[limb] = v;
    }
    if (!Fp::isBelowModulus(limbs)) {
        throw std::runtime_error(what + ": a field element is not below the base-field modulus");
    }
    Fp a;
    std::copy(limbs, limbs + 4, a.d);
    return a;
}

// After a short read, gcount() holds the bytes actually delivered, and the message reports it,
// e.g. "G1 point record: the stream ended or failed after 40 of 96 bytes".
void read_exact(std::istream& in, unsigned char* dst, size_t n, const std::string& what) {
    in.read(reinterpret_cast<char*>(dst), static_cast<std::streamsize>(n));
    if (!in) {
        throw std::runtime_error(what + ": the stream ended or failed after " + std::to_string(in.gcount()) +
                                 " of " + std::to_string(n) + " bytes");
    }
}

char read_byte(std::istream& in, const std::string& what) {
    unsigned char c = 0;
    read_exact(in, &c, 1, what);
    return static_cast<char>(c);
}

template <size_t Blocks>
void write_record(std::ostream& out, const Record<Blocks>& rec) {
    out.write(reinterpret_cast<const char*>(rec.data()), static_cast<std::streamsize>(rec.size()));
}

// Given a const argument, the pointers are to const, which is all put_blocks needs; get_blocks
// writes through non-const ones.
template <class Fp6Like>
auto fp6_blocks(Fp6Like& a) {
    return std::array{&a.c0.c0, &a.c0.c1, &a.c1.c0, &a.c1.c1, &a.c2.c0, &a.c2.c1};
}

template <class G2Like>
auto g2_blocks(G2Like& p) {
    return std::array{&p.x.c0, &p.x.c1, &p.y.c0, &p.y.c1, &p.z.c0, &p.z.c1};
}

// Twelve pointers: the six of c0 followed by the six of c1.
template <class Fp12Like>
auto fp12_blocks(Fp12Like& e) {
    const auto lo = fp6_blocks(e.c0);
    const auto hi = fp6_blocks(e.c1);
    std::array<typename decltype(lo)::value_type, kGTBlocks> all{};
    std::copy(lo.begin(), lo.end(), all.begin());
    std::copy(hi.begin(), hi.end(), all.begin() + kFp6Blocks);
    return all;
}

template <class Blocks>
void put_blocks(unsigned char* dst, const Blocks& blocks) {
    for (size_t i = 0; i < blocks.size(); ++i) {
        put_block(dst + i * kBlockBytes, *blocks[i]);
    }
}

template <class Blocks>
void get_blocks(const unsigned char* src, const Blocks& blocks, const std::string& what) {
    for (size_t i = 0; i < blocks.size(); ++i) {
        *blocks[i] = get_block(src + i * kBlockBytes, what);
    }
}

// A decimal count as the writers put it: white space, then digits. Parsed here rather than with the
// stream's number input so that neither the stream's base flags nor a sign can change its meaning.
size_t read_count(std::istream& in, const std::string& what) {
    in >> std::ws;
    size_t count = 0;
    size_t digits = 0;
    for (;;) {
        const int c = in.peek();
        // At end of stream, peek returns EOF, a negative value, which ends the loop like any other
        // non-digit. The non-digit stays in the stream for the caller's read_byte.
        if (c < '0' || c > '9') {
            break;
        }
        const size_t digit = static_cast<size_t>(c - '0');
        // Rejects the digit before multiplying whenever count * 10 + digit would exceed the
        // maximum. With a 64-bit size_t, count 1844674407370955161 accepts digit 5 (giving the
        // maximum 18446744073709551615) but throws on 6, since (max - 6) / 10 =
        // 1844674407370955160.
        if (count > (std::numeric_limits<size_t>::max() - digit) / 10) {
            throw std::runtime_error(what + ": the element count does not fit in size_t");
        }
        count = count * 10 + digit;
        ++digits;
        in.get();
    }
    if (digits == 0) {
        throw std::runtime_error(what + ": no decimal element count");
    }
    return count;
}

mcl_bn128_G1 read_g1(std::istream& in, const std::string& what) {
    Record<kG1Blocks> rec;
    // The flag and the whole 96-byte body are always consumed, so a zero-point record also
    // advances the stream by 97 bytes. The z block is never decoded.
    const char flag = read_byte(in, what);
    read_exact(in, rec.data(), rec.size(), what);
    mcl_bn128_G1 g;
    if (flag == kNonZeroFlag) {
        g.pt.x = get_block(rec.data(), what);
        g.pt.y = get_block(rec.data() + kBlockBytes, what);
        g.pt.z = Fp::one();
    }
    return g;
}

mcl_bn128_G2 read_g2(std::istream& in, const std::string& what) {
    Record<kG2Blocks> rec;
    const char flag = read_byte(in, what);
    read_exact(in, rec.data(), rec.size(), what);
    mcl_bn128_G2 result;
    if (flag == kNonZeroFlag) {
        // Only the four x and y blocks are decoded and checked; the z blocks are skipped.
        get_blocks(rec.data(), std::array{&result.pt.x.c0, &result.pt.x.c1, &result.pt.y.c0, &result.pt.y.c1},
                   what);
        result.pt.z = mcl::bn::Fp2::one();
    }
    return result;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const mcl_bn128_G1& g) {
    // The copy is normalised and its z is written too, so a non-zero record carries mcl's one in
    // its third block.
    mcl_bn128_G1 affine = g;
    affine.to_affine_coordinates();
    const char flag = g.is_zero() ? kZeroFlag : kNonZeroFlag;
    out.write(&flag, 1);
    Record<kG1Blocks> rec;
    put_blocks(rec.data(), std::array{&affine.pt.x, &affine.pt.y, &affine.pt.z});
    write_record<kG1Blocks>(out, rec);
    return out;
}

std::istream& operator>>(std::istream& in, mcl_bn128_G1& g) {
    // read_g1 returns a finished point, so g is assigned only after the whole record has decoded.
    return guarded(in, [&] { g = read_g1(in, "G1 point record"); });
}

std::ostream& operator<<(std::ostream& out, const mcl_bn128_G2& g) {
    mcl_bn128_G2 affine = g;
    affine.to_affine_coordinates();
    const char flag = g.is_zero() ? kZeroFlag : kNonZeroFlag;
    out.write(&flag, 1);
    Record<kG2Blocks> rec;
    put_blocks(rec.data(), g2_blocks(affine.pt));
    write_record<kG2Blocks>(out, rec);
    return out;
}

std::istream& operator>>(std::istream& in, mcl_bn128_G2& g) {
    return guarded(in, [&] { g = read_g2(in, "G2 point record"); });
}

std::ostream& operator<<(std::ostream& out, const std::vector<mcl_bn128_G1>& v) {
    write_decimal_line(out, v.size());
    for (const mcl_bn128_G1& g : v) {
        out << g;
    }
    return out;
}

std::istream& operator>>(std::istream& in, std::vector<mcl_bn128_G1>& v) {
    return guarded(in, [&] {
        const std::string what = "G1 vector";
        const size_t count = read_count(in, what);
        // Consumes the separator after the digits without looking at its value.
        read_byte(in, what);
        std::vector<mcl_bn128_G1> points;
        // For example, a count of 10^9 reserves only 65536 points; anything further grows through
        // push_back as records arrive.
        points.reserve(std::min(count, kReservedPoints));
        const std::string record = "G1 point record";
        for (size_t i = 0; i < count; ++i) {
            try {
                points.push_back(read_g1(in, record));
            } catch (const std::runtime_error& e) {
                throw std::runtime_error(what + " of " + std::to_string(count) + " points, point " +
                                         std::to_string(i) + ": " + e.what());
            }
        }
        // v is replaced only after all count records have been read.
        v = std::move(points);
    });
}

std::ostream& operator<<(std::ostream& out, const mcl_bn128_GT& e) {
    Record<kGTBlocks> rec;
    // GT has no flag byte, so every element takes exactly 12 blocks.
    put_blocks(rec.data(), fp12_blocks(e.elem));
    write_record<kGTBlocks>(out, rec);
    return out;
}

std::istream& operator>>(std::istream& in, mcl_bn128_GT& e) {
    return guarded(in, [&] {
        const std::string what = "GT element";
        Record<kGTBlocks> rec;
        read_exact(in, rec.data(), rec.size(), what);
        mcl_bn128_GT result;
        get_blocks(rec.data(), fp12_blocks(result.elem), what);
        e = result;
    });
}

std::ostream& operator<<(std::ostream& out, const mcl_bn128_ate_G1_precomp& prec) {
    Record<kG1Blocks> rec;
    // P is written without normalising, so its z block may hold any value.
    put_blocks(rec.data(), std::array{&prec.P.x, &prec.P.y, &prec.P.z});
    write_record<kG1Blocks>(out, rec);
    return out;
}

std::istream& operator>>(std::istream& in, mcl_bn128_ate_G1_precomp& prec) {
    return guarded(in, [&] {
        const std::string what = "G1 precomputation";
        Record<kG1Blocks> rec;
        read_exact(in, rec.data(), rec.size(), what);
        mcl_bn128_ate_G1_precomp result;
        get_blocks(rec.data(), std::array{&result.P.x, &result.P.y, &result.P.z}, what);
        prec = result;
    });
}

std::ostream& operator<<(std::ostream& out, const mcl_bn128_ate_G2_precomp& prec) {
    Record<kG2Blocks> rec;
    put_blocks(rec.data(), g2_blocks(prec.Q));
    write_record<kG2Blocks>(out, rec);
    write_decimal_line(out, prec.coeffs.size());
    Record<kFp6Blocks> coeff;
    for (const mcl::bn::Fp6& c : prec.coeffs) {
        put_blocks(coeff.data(), fp6_blocks(c));
        write_record<kFp6Blocks>(out, coeff);
    }
    return out;
}

std::istream& operator>>(std::istream& in, mcl_bn128_ate_G2_precomp& prec) {
    return guarded(in, [&] {
        const std::string what = "G2 precomputation";
        mcl_bn128_ate_G2_precomp result;
        Record<kG2Blocks> rec;
        read_exact(in, rec.data(), rec.size(), what);
        get_blocks(rec.data(), g2_blocks(result.Q), what);
        // Q is decoded before the count. The count is checked before resize, so the allocation is
        // never larger than the curve parameter.
        const size_t count = read_count(in, what);
        read_byte(in, what);
        const size_t expected = mcl::bn::BN::param.precomputedQcoeffSize;
        if (count != expected) {
            throw std::runtime_error(what + ": " + std::to_string(count) +
                                     " line coefficients where the Miller loop reads " +
                                     std::to_string(expected));
        }
        result.coeffs.resize(count);
        Record<kFp6Blocks> coeff;
        // One Fp6-sized buffer is reused for every coefficient.
        for (mcl::bn::Fp6& c : result.coeffs) {
            read_exact(in, coeff.data(), coeff.size(), what);
            get_blocks(coeff.data(), fp6_blocks(c), what);
        }
        prec = std::move(result);
    });
}

}  // namespace libff

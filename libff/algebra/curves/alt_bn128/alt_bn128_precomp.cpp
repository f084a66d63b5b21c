/*
 * Compares, writes and reads the reference pairing's precomputation records through the
 * alt_bn128_stream helpers. Each reader gathers a whole record into locals before touching its
 * target, so a throw midway leaves the caller's record as it was.
 */
#include "libff/algebra/curves/alt_bn128/alt_bn128_precomp.hpp"

#include <cstdint>
#include <utility>

#include "libff/algebra/curves/alt_bn128/alt_bn128_stream_io.hpp"

namespace libff {

bool alt_bn128_ate_G1_precomp::operator==(const alt_bn128_ate_G1_precomp& other) const {
    // Compares the stored Montgomery values, so two records are equal only when every coordinate
    // matches.
    return affine_x == other.affine_x && affine_y == other.affine_y;
}

bool alt_bn128_ate_ell_coeffs::operator==(const alt_bn128_ate_ell_coeffs& other) const {
    return line_const == other.line_const && line_y == other.line_y && line_x == other.line_x;
}

bool alt_bn128_ate_G2_precomp::operator==(const alt_bn128_ate_G2_precomp& other) const {
    // Vector equality compares lengths first, then each line in order.
    return affine_x == other.affine_x && affine_y == other.affine_y && lines == other.lines;
}

std::ostream& operator<<(std::ostream& out, const alt_bn128_ate_G1_precomp& prec_P) {
    alt_bn128_stream::write_fq(out, prec_P.affine_x);
    alt_bn128_stream::write_fq(out, prec_P.affine_y);
    return out;
}

std::istream& operator>>(std::istream& in, alt_bn128_ate_G1_precomp& prec_P) {
    const char* const what = "alt_bn128_ate_G1_precomp";
    // Both coordinates are read before either is stored, so a failure on y leaves prec_P
    // unchanged.
    const alt_bn128_Fq x = alt_bn128_stream::read_fq(in, what);
    const alt_bn128_Fq y = alt_bn128_stream::read_fq(in, what);
    prec_P.affine_x = x;
    prec_P.affine_y = y;
    return in;
}

std::ostream& operator<<(std::ostream& out, const alt_bn128_ate_ell_coeffs& c) {
    alt_bn128_stream::write_fq2(out, c.line_const);
    alt_bn128_stream::write_fq2(out, c.line_y);
    alt_bn128_stream::write_fq2(out, c.line_x);
    return out;
}

std::istream& operator>>(std::istream& in, alt_bn128_ate_ell_coeffs& c) {
    const char* const what = "alt_bn128_ate_ell_coeffs";
    alt_bn128_ate_ell_coeffs read;
    read.line_const = alt_bn128_stream::read_fq2(in, what);
    read.line_y = alt_bn128_stream::read_fq2(in, what);
    read.line_x = alt_bn128_stream::read_fq2(in, what);
    // Assigned only after all three coordinates have been read and checked.
    c = read;
    return in;
}

std::ostream& operator<<(std::ostream& out, const alt_bn128_ate_G2_precomp& prec_Q) {
    alt_bn128_stream::write_fq2(out, prec_Q.affine_x);
    alt_bn128_stream::write_fq2(out, prec_Q.affine_y);
    // The count is written in decimal text between the binary coordinates and the binary lines.
    out << "\n" << prec_Q.lines.size() << "\n";
    for (const alt_bn128_ate_ell_coeffs& c : prec_Q.lines) {
        out << c;
    }
    return out;
}

std::istream& operator>>(std::istream& in, alt_bn128_ate_G2_precomp& prec_Q) {
    const char* const what = "alt_bn128_ate_G2_precomp";
    // Each line is three F_q^2 values, six 32-byte coordinates, which is 192 bytes; read_count
    // uses this to reject counts the remaining bytes cannot hold.
    constexpr size_t line_bytes = 6 * alt_bn128_stream::fq_bytes;
    alt_bn128_ate_G2_precomp read;
    read.affine_x = alt_bn128_stream::read_fq2(in, what);
    read.affine_y = alt_bn128_stream::read_fq2(in, what);
    alt_bn128_stream::read_newline(in, what);
    const uint64_t count = alt_bn128_stream::read_count(in, line_bytes, what);
    // Formatted extraction of the count stops before the separator, so it is consumed here;
    // otherwise it would become the first byte of the first line.
    alt_bn128_stream::read_newline(in, what);
    // The reservation is bounded on unseekable streams, so a large count still costs memory only
    // as lines actually arrive.
    read.lines.reserve(alt_bn128_stream::reservation_for(in, count));
    for (uint64_t i = 0; i < count; ++i) {
        alt_bn128_ate_ell_coeffs c;
        in >> c;
        read.lines.push_back(c);
    }
    // Moving in the finished record keeps prec_Q unchanged if any line above threw.
    prec_Q = std::move(read);
    return in;
}

}  // namespace libff

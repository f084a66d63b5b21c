/*
 * Checks how the prime field element FpT and its quadratic extension Fp2T are read from and
 * written to text. setStr parses according to a mode (IoAuto, IoDec, IoHex, IoBin). It either sets
 * the element or throws a cybozu::Exception whose message is "fp:load:" plus the mode number, and
 * on a throw it leaves the element as it was. getStr writes in one base, with an optional 0x or 0b
 * prefix, and throws "fp:save:" plus the mode for any mode it does not support. The stream
 * operators take the mode from the stream's base flags, and random elements must survive a write
 * and a read in every base.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "cybozu/exception.hpp"
#include "mcl/fp.hpp"
#include "mcl/fp2.hpp"
#include "mcl_test_support.hpp"

namespace {

using mcl::Fp2T;
using mcl::FpT;

// One more than kQMinus1, which the reader returns for "-1", so kQ is the field modulus in
// decimal, and the reader must refuse it as out of range.
constexpr const char* kQ = "21888242871839275222246405745257275088696311157297823662689037894645226208583";
constexpr const char* kQMinus1 =
    "21888242871839275222246405745257275088696311157297823662689037894645226208582";
// The reader must refuse kQHex, while kQMinus1Hex reads back as kQMinus1 and is also what FpT(-1)
// writes in prefixed hex.
constexpr const char* kQHex = "0x30644e72e131a029b85045b68181585d97816a916871ca8d3c208c16d87cfd47";
constexpr const char* kQMinus1Hex = "0x30644e72e131a029b85045b68181585d97816a916871ca8d3c208c16d87cfd46";

// Starts from the known value 77, so a parse that fails after partly writing the element is
// caught. On success it returns "no exception", which never equals an expected "fp:load:" message.
std::string messageOf(const std::string& text, int mode) {
    FpT x(77);
    try {
        x.setStr(text, mode);
    } catch (const cybozu::Exception& e) {
        EXPECT_EQ(x, FpT(77)) << "a refused text must leave the element unchanged";
        return e.what();
    }
    return "no exception";
}

// In IoAuto the reader skips leading whitespace and leading zeros, and takes 0x or 0b prefixes and
// one leading minus sign reduced mod the modulus. For example, "-0x10" gives kQMinus1 minus 15,
// which ends in 567. Bare hex digits need IoHex, and IoHex and IoBin also accept their own prefix.
TEST(FpText, ReaderAcceptsEveryFormOfItsMode) {
    struct Case {
        const char* text;
        int mode;
        const char* value;
    };
    const Case cases[] = {
        {"0", mcl::IoAuto, "0"},
        {"-0", mcl::IoAuto, "0"},
        {"42", mcl::IoAuto, "42"},
        {" \t\n42", mcl::IoAuto, "42"},
        {"000123", mcl::IoAuto, "123"},
        {"-1", mcl::IoAuto, kQMinus1},
        {kQMinus1, mcl::IoAuto, kQMinus1},
        {"-21888242871839275222246405745257275088696311157297823662689037894645226208582", mcl::IoAuto, "1"},
        {"0x1F", mcl::IoAuto, "31"},
        {"0xff", mcl::IoAuto, "255"},
        {"-0x10", mcl::IoAuto,
         "21888242871839275222246405745257275088696311157297823662689037894645226208567"},
        {kQMinus1Hex, mcl::IoAuto, kQMinus1},
        {"0b101", mcl::IoAuto, "5"},
        {"0b0", mcl::IoAuto, "0"},
        {"99", mcl::IoDec, "99"},
        {"ff", mcl::IoHex, "255"},
        {"0xff", mcl::IoHex, "255"},
        {"110", mcl::IoBin, "6"},
        {"0b110", mcl::IoBin, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FpT x;
        // ASSERT_NO_THROW ends the whole test on the first refused text, not only this case.
        ASSERT_NO_THROW(x.setStr(c.text, c.mode));
        EXPECT_EQ(x.getStr(), c.value);
    }
}

// Every cause of refusal gives the same text: empty or blank input, a lone sign or prefix, a plus
// sign, a doubled minus, digits foreign to the base, trailing or embedded whitespace, a NUL inside
// a length-3 string, or a prefix the mode does not allow. A magnitude at or above the modulus is
// refused too, even when it is negated.
TEST(FpText, ReaderRefusesWithTheExactMessage) {
    struct Case {
        std::string text;
        int mode;
    };
    const Case cases[] = {
        {"", mcl::IoAuto},
        {"   ", mcl::IoAuto},
        {"-", mcl::IoAuto},
        {"0x", mcl::IoAuto},
        {"0b", mcl::IoAuto},
        {"+5", mcl::IoAuto},
        {"--5", mcl::IoAuto},
        {"12a", mcl::IoAuto},
        {"1e5", mcl::IoAuto},
        {"0x1g", mcl::IoAuto},
        {"0x-5", mcl::IoAuto},
        {"0b102", mcl::IoAuto},
        {"ff", mcl::IoAuto},
        {"42 ", mcl::IoAuto},
        {"4 2", mcl::IoAuto},
        {std::string("4\0"
                     "2",
                     3),
         mcl::IoAuto},
        {kQ, mcl::IoAuto},
        {std::string("-") + kQ, mcl::IoAuto},
        {kQHex, mcl::IoAuto},
        {"1" + std::string(100, '0'), mcl::IoAuto},
        {"0x", mcl::IoDec},
        {"12", mcl::IoBin},
        {"xyz", mcl::IoHex},
        {kQ, mcl::IoDec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(messageOf(c.text, c.mode), "fp:load:" + std::to_string(c.mode));
    }
    // An unknown mode number is refused with that number in the message, even when the digits are
    // valid.
    EXPECT_EQ(messageOf("5", 7), "fp:load:7");
}

// The exception can be caught as std::exception, and setStr without a mode reports mode 0.
TEST(FpText, ExceptionIsAStdException) {
    FpT x;
    try {
        x.setStr("nope");
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "fp:load:0");
    }
}

// getStr() with no mode and getStr(IoAuto) both write plain decimal. Hex is lowercase, and zero is
// written as "0".
TEST(FpText, WriterModes) {
    const FpT x(255);
    EXPECT_EQ(x.getStr(), "255");
    EXPECT_EQ(x.getStr(mcl::IoAuto), "255");
    EXPECT_EQ(x.getStr(mcl::IoHex), "ff");
    EXPECT_EQ(x.getStr(mcl::IoHex | mcl::IoPrefix), "0xff");
    EXPECT_EQ(x.getStr(mcl::IoBin), "11111111");
    EXPECT_EQ(x.getStr(mcl::IoBin | mcl::IoPrefix), "0b11111111");
    EXPECT_EQ(FpT().getStr(), "0");
    EXPECT_EQ(FpT(-1).getStr(mcl::IoHex | mcl::IoPrefix), kQMinus1Hex);
    // Modes 1, 7 and 8, 10 | IoPrefix, and IoPrefix alone are all refused with "fp:save:" followed
    // by the number.
    for (const int bad : {1, 7, 8, 10 | mcl::IoPrefix, static_cast<int>(mcl::IoPrefix)}) {
        SCOPED_TRACE(bad);
        try {
            x.getStr(bad);
            ADD_FAILURE() << "no exception";
        } catch (const cybozu::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "fp:save:" + std::to_string(bad));
        }
    }
}

TEST(FpText, WriterAndReaderRoundTripInEveryMode) {
    // The fixed seed 3 makes the twenty random elements the same on every run.
    std::mt19937_64 rng(3);
    for (int i = 0; i < 20; ++i) {
        const FpT x = mcl_test::randomFp(rng);
        for (const int mode : {mcl::IoDec, mcl::IoHex, mcl::IoBin}) {
            FpT y;
            y.setStr(x.getStr(mode), mode);
            EXPECT_EQ(y, x);
            y.clear();
            // IoAuto needs a prefix to tell hex and binary apart from decimal. Decimal gets no
            // prefix because the writer refuses one, and clear() first keeps this read from
            // passing on the previous value.
            y.setStr(x.getStr(mode | (mode == mcl::IoDec ? 0 : mcl::IoPrefix)), mcl::IoAuto);
            EXPECT_EQ(y, x);
        }
    }
}

TEST(FpText, StreamsFollowTheBaseFlags) {
    const FpT x(255);
    std::ostringstream os;
    // showbase is still set when std::dec writes the last x, yet the output has no prefix: decimal
    // never gets one.
    os << x << ' ' << std::hex << x << ' ' << std::showbase << x << ' ' << std::dec << x;
    EXPECT_EQ(os.str(), "255 ff 0xff 255");

    std::istringstream is("  17 0x10 -2 0b11 ff");
    FpT a, b, c, d, e;
    is >> a >> b >> c >> d >> std::hex >> e;
    EXPECT_EQ(a, FpT(17));
    EXPECT_EQ(b, FpT(16));
    EXPECT_EQ(c, FpT(-2));
    EXPECT_EQ(d, FpT(3));
    EXPECT_EQ(e, FpT(255));
    FpT f(9);
    // Once the stream is exhausted, extraction fails and f keeps its value 9.
    EXPECT_FALSE(is >> f);
    EXPECT_EQ(f, FpT(9));

    std::istringstream bad("12z");
    // Malformed text throws instead of only setting failbit.
    EXPECT_THROW(bad >> f, cybozu::Exception);
}

// Fp2T writes both halves in the same mode with one space between them. An unsupported mode throws
// "Fp2T:save", which has no mode number, unlike FpT.
TEST(Fp2Text, WriterPutsTheHalvesSideBySide) {
    const Fp2T x(FpT(10), FpT(-1));
    EXPECT_EQ(x.getStr(), std::string("10 ") + kQMinus1);
    EXPECT_EQ(x.getStr(mcl::IoHex | mcl::IoPrefix), std::string("0xa ") + kQMinus1Hex);
    std::ostringstream os;
    os << std::hex << Fp2T(FpT(10), FpT(11));
    EXPECT_EQ(os.str(), "a b");
    try {
        x.getStr(7);
        FAIL() << "no exception";
    } catch (const cybozu::Exception& e) {
        EXPECT_STREQ(e.what(), "Fp2T:save");
    }
}

TEST(Fp2Text, PrintDumpsRawLimbsOfEachHalf) {
    const Fp2T x(FpT(1), FpT());
    const mcl::FpParams& params = FpT::params();
    testing::internal::CaptureStdout();
    x.print();
    const std::string out = testing::internal::GetCapturedStdout();
    // print writes each half as one line of four decimal limbs, each followed by a space. The half
    // holding 1 shows params.one rather than 1, so the output is the internal limb form, and zero
    // shows four zero limbs.
    const std::string oneLine = std::to_string(params.one[0]) + " " + std::to_string(params.one[1]) + " " +
                                std::to_string(params.one[2]) + " " + std::to_string(params.one[3]) + " \n";
    EXPECT_EQ(out, oneLine + "0 0 0 0 \n");
}

}  // namespace

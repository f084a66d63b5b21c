// pelm_block_witness: writes a consistent block witness of mixed transactions, drawn from a seed, and what a
// prover of it must publish.
//
//   pelm_block_witness <slots> <seed> <witness.json> <expected.json>
//
// <slots> is the block size, 1 to 64 (the sizes the prover serves); <seed> an unsigned 64-bit decimal
// number. The same two always give the same files. <witness.json> receives the block witness JSON as the
// prover reads it; <expected.json> an object with "block_size", "seed", "public_data" (lower-case
// hexadecimal) and "public_input" (decimal: SHA-256 of the public data shifted right by 3 bits).
//
// Exits with 0 after writing both files; with 1 and its usage on standard error for bad arguments, or with
// 1 and "pelm_block_witness: error: <reason>" when a file cannot be written.

#include <charconv>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "circuit/utils/field_report.hpp"
#include "kestro/utils/string.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "tools/rollup_model/random_block.hpp"

namespace {

constexpr const char* kProgram = "pelm_block_witness";
constexpr unsigned kMaxSlots = 64;

int usage(const std::string& problem) {
    std::cerr << kProgram << ": " << problem << "\n"
              << "Usage: " << kProgram << " <slots> <seed> <witness.json> <expected.json>\n"
              << "  <slots>  block size, 1 to " << kMaxSlots << "\n"
              << "  <seed>   unsigned 64-bit decimal number" << std::endl;
    return 1;
}

// The whole text as an unsigned decimal number of at most `max`.
bool parse(const std::string& text, uint64_t max, uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end && value <= max;
}

void write(const std::string& path, const nlohmann::json& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content.dump(2) << '\n';
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

int run(int argc, char** argv) {
    if (argc != 5) {
        return usage("expected 4 arguments, got " + std::to_string(argc - 1));
    }
    uint64_t slots = 0;
    uint64_t seed = 0;
    if (!parse(argv[1], kMaxSlots, slots) || slots == 0) {
        return usage("<slots> must be a number from 1 to " + std::to_string(kMaxSlots) + ", not \"" +
                     argv[1] + "\"");
    }
    if (!parse(argv[2], UINT64_MAX, seed)) {
        return usage(std::string("<seed> must be an unsigned 64-bit decimal number, not \"") + argv[2] +
                     "\"");
    }
    libff::mcl_bn128_pp::init_public_params();
    const rollup_model::BuiltBlock block = rollup_model::random_block(static_cast<unsigned>(slots), seed);
    write(argv[3], block.witness);
    write(argv[4], {{"block_size", slots},
                    {"seed", seed},
                    {"public_data", kestro::string::to_hex(block.public_data)},
                    {"public_input", pelm::decimalText(block.public_input)}});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << kProgram << ": error: " << e.what() << std::endl;
    }
    return 1;
}

// pelm_keytool: offline conversion of proving keys into the nozk key files the prover reads, and
// verification of a proof file against a verification-key file.
//
//   pelm_keytool alt2mcl  <reference-curve full key> <full key out>
//   pelm_keytool mcl2nozk <full key> <nozk key out>
//   pelm_keytool json2nozk <JSON proving key> <nozk key out>
//   pelm_keytool verify <vk.json> <proof.json>
//
// Every failure (a missing or damaged input, a point off its curve or outside the subgroup, a key no
// generator makes, an output that cannot be written) ends the program with a message on standard error
// and a non-zero status; an output file is only ever replaced by a complete one. Inputs are read as
// bytes with a bound, so a directory or a file without end gets a message too.
//
// verify exits with 0 when the proof verifies; 1 with "Error: failed to verify proof!" when it does not,
// with its usage line, or with "pelm_keytool verify: error: <reason>" for a damaged text or key; 2 with
// "Error: cannot open <path>: <reason>" or "Error: cannot read <path>: <reason>" when a file cannot be
// opened or read whole. The other commands exit with 1 on every failure.

#include <exception>
#include <iostream>
#include <string>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/json_proving_key.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_convert.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/stubs.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_pp.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"

namespace {

constexpr const char* kProgram = "pelm_keytool";

int usage() {
    std::cerr << "Usage: " << kProgram << " <command> <arguments>\n"
              << "  alt2mcl <in reference-curve full key> <out full key>\n"
              << "  mcl2nozk <in full key> <out nozk key>\n"
              << "  json2nozk <in JSON proving key> <out nozk key>\n"
              << "  verify <vk.json> <proof.json>" << std::endl;
    return 1;
}

// The converters take an input and an output path.
using Converter = bool (*)(const std::string&, const std::string&);

int convert(const std::string& command, Converter converter, int argc, const char** argv) {
    if (argc != 4) {
        std::cerr << "Usage: " << kProgram << " " << command << " <in> <out>" << std::endl;
        return 1;
    }
    converter(argv[2], argv[3]);
    std::cout << kProgram << " " << command << ": wrote " << argv[3] << std::endl;
    return 0;
}

int run(int argc, const char** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::string command = argv[1];
    libff::mcl_bn128_pp::init_public_params();
    libff::alt_bn128_pp::init_public_params();
    if (command == "alt2mcl") {
        return convert(command, ethsnarks::pk_alt2mcl, argc, argv);
    }
    if (command == "mcl2nozk") {
        return convert(command, ethsnarks::pk_mcl2nozk, argc, argv);
    }
    if (command == "json2nozk") {
        return convert(command, ethsnarks::pk_bellman2ethsnarks, argc, argv);
    }
    if (command == "verify") {
        return ethsnarks::stub_main_verify(kProgram, argc - 1, argv + 1);
    }
    std::cerr << kProgram << ": unknown command \"" << command << "\"" << std::endl;
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    const char* command = argc > 1 ? argv[1] : "";
    try {
        return run(argc, const_cast<const char**>(argv));
    } catch (const std::exception& e) {
        std::cerr << kProgram << " " << command << ": error: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << kProgram << " " << command << ": error: unknown failure" << std::endl;
    }
    return 1;
}

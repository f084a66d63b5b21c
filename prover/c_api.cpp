#include "prover/c_api.h"

#include <exception>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/import.hpp"
#include "kestro/utils/string.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verifier.hpp"
#include "prover/block_size.hpp"
#include "prover/mode.hpp"
#include "prover/proof_task.hpp"
#include "prover/task_pool.hpp"

namespace {

// The texts this thread was handed; each thread has its own, released when it ends.
struct ThreadTexts {
    std::string last_error;
    std::string proof;
    std::string public_data;
};

thread_local ThreadTexts texts;

// Makes `text` this thread's last error, as one line: a host may log it or hand it on.
int fail(const char* text) noexcept {
    try {
        texts.last_error = kestro::string::one_line(text);
    } catch (...) {
        // A string's capacity never shrinks below its small-string buffer, so this assignment cannot
        // allocate and cannot throw.
        texts.last_error = "out of memory";
    }
    return 1;
}

// Runs `body` and returns its result. Nothing may unwind into a C caller, so an exception of any kind
// becomes this thread's last error and the result 1.
template <class Body>
int guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        return fail(e.what());
    } catch (...) {
        return fail("unknown error");
    }
}

}  // namespace

extern "C" {

int prover_init(int mode) {
    return guarded([&] {
        if (mode != static_cast<int>(Mode::PROVE) && mode != static_cast<int>(Mode::VERIFY)) {
            return fail(("prover_init: invalid mode " + std::to_string(mode) + ": 0 proves, 1 only verifies")
                            .c_str());
        }
        pelm::TaskPool::Global().config_mode(static_cast<Mode>(mode));
        return 0;
    });
}

int generate_proof(const char* block_json, const char** proof, const char** public_data) {
    return guarded([&] {
        if (block_json == nullptr) {
            return fail("generate_proof: block_json is a null pointer");
        }
        if (proof == nullptr || public_data == nullptr) {
            return fail(proof == nullptr ? "generate_proof: proof is a null pointer"
                                         : "generate_proof: public_data is a null pointer");
        }
        nlohmann::json witness;
        std::istringstream in(block_json);
        // Extraction reads one JSON value and leaves whatever follows it alone.
        in >> witness;
        pelm::ProofTask task;
        task.name = "c-api proof generator";
        task.witness = &witness;
        task.device = pelm::kAnyDevice;
        pelm::TaskPool::Global().process(task);
        if (!task.success) {
            return fail(task.error.c_str());
        }
        texts.public_data = std::move(task.public_data);
        texts.proof = std::move(task.proof);
        *public_data = texts.public_data.c_str();
        *proof = texts.proof.c_str();
        return 0;
    });
}

int verify_proof(int block_size, const char* proof_json) {
    return guarded([&] {
        if (proof_json == nullptr) {
            return fail("verify_proof: proof_json is a null pointer");
        }
        pelm::check_block_size(block_size);
        // Also the curve set-up, which reading the proof's numbers needs.
        pelm::TaskPool& engine = pelm::TaskPool::Global();
        const auto input_and_proof = ethsnarks::proof_from_json(nlohmann::json::parse(proof_json));
        const auto key = engine.verification_key(static_cast<unsigned long>(block_size));
        if (!libsnark::r1cs_gg_ppzksnark_zok_online_verifier_strong_IC<libff::mcl_bn128_pp>(
                *key, input_and_proof.first, input_and_proof.second)) {
            return fail("verified proof failed");
        }
        return 0;
    });
}

void get_last_error(const char** error) {
    if (error != nullptr) {
        *error = texts.last_error.c_str();
    }
}

int prover_down(void) {
    return 0;
}

}  // extern "C"

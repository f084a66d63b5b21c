/*
 * Reads verification keys from JSON files. Every failure becomes one runtime_error that names the
 * file and the cause, and is also logged.
 */
#include "prover/engine_keys.hpp"

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/import.hpp"
#include "kestro/utils/log.hpp"
#include "prover/utils.hpp"

namespace pelm {

std::runtime_error key_file_error(const std::string& what, const std::string& path,
                                  const std::exception& cause) {
    const std::string text = what + " " + path + ": " + cause.what();
    LOG(ERROR) << text;
    return std::runtime_error(text);
}

VerificationKey read_verification_key(const std::string& path) {
    try {
        const nlohmann::json value = utils::loadJSON(path);
        // A null value is reported as unreadable and any other non-object as not a key. Both are
        // then wrapped below.
        if (!value.is_object()) {
            throw std::runtime_error(value.is_null() ? "no key JSON could be read" : "not a key JSON object");
        }
        return ethsnarks::vk_from_json(value);
    } catch (const std::exception& e) {
        // Errors from vk_from_json are wrapped here too.
        throw key_file_error("cannot load the verification key", path, e);
    }
}

}  // namespace pelm

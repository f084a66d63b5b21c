#ifndef PROVER_CONFIG_HPP_
#define PROVER_CONFIG_HPP_

#include <string>

#include "libsnark/common/config.hpp"

namespace pelm {

/// The prover settings of the JSON file `path`: the built-in settings with every setting key present in
/// the file's object applied by libsnark::from_json (the device is never read). A file that cannot be
/// opened (ERROR line "Cannot open json file: " + path) or that holds anything but an object gives the
/// built-in settings. Malformed JSON, a value of the wrong type or a negative number for an unsigned key
/// throws. Thread-safe.
libsnark::Config loadConfig(const std::string& path);

}  // namespace pelm

#endif  // PROVER_CONFIG_HPP_

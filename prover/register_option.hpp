#ifndef PROVER_REGISTER_OPTION_HPP_
#define PROVER_REGISTER_OPTION_HPP_

#include "kestro/utils/option.hpp"
#include "kestro/utils/registry.hpp"

namespace pelm {

/// Registers the option `name` (its registry key and long name alike) bound to `variable`, with its help
/// group ("" for none) and help text, and returns the entry for the caller to set the other fields. Only
/// for static initialisation, before main; a name registered twice is a failed CHECK.
template <class T>
kestro::utils::OptionalArgInfo& register_option(const char* name, T& variable, const char* group,
                                                const char* help) {
    using kestro::utils::OptionalArgInfo;
    OptionalArgInfo& info = kestro::utils::Registry<OptionalArgInfo>::Get().__REGISTER__(name, name);
    info.bind_var(variable);
    info.group = group;
    info.help = help;
    return info;
}

}  // namespace pelm

#endif  // PROVER_REGISTER_OPTION_HPP_

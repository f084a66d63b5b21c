#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_SECRET_WIPE_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_SECRET_WIPE_HPP_

#include <string.h>

#include <type_traits>
#include <vector>

namespace libsnark {

// Overwrites the bytes of a value that derives from the key set-up's secrets with zeros, in a way the
// compiler may not drop as a dead store. For field elements the result is the field's zero. Thread-safe
// for distinct values; allocates nothing.
template <typename T>
void wipe_secret(T& value) {
    static_assert(std::is_trivially_copyable<T>::value, "only plain values are wiped byte by byte");
    explicit_bzero(&value, sizeof(T));
}

// The same for every element of a vector; the vector keeps its length (all entries zero).
template <typename T>
void wipe_secret(std::vector<T>& values) {
    static_assert(std::is_trivially_copyable<T>::value, "only plain values are wiped byte by byte");
    if (!values.empty()) {
        explicit_bzero(values.data(), values.size() * sizeof(T));
    }
}

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_SECRET_WIPE_HPP_

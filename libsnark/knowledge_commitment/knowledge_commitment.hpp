#ifndef LIBSNARK_KNOWLEDGE_COMMITMENT_KNOWLEDGE_COMMITMENT_HPP_
#define LIBSNARK_KNOWLEDGE_COMMITMENT_KNOWLEDGE_COMMITMENT_HPP_

namespace libsnark {

// One scalar s committed in two groups: g2_part = s * (a G2 base) and g1_part = s * (a G1 base). The key
// generator makes them for the B query of the full proving key; only T1 = G2, T2 = G1 is used. A plain
// value; default-constructed both parts are as their types' default constructors leave them.
template <typename T1, typename T2>
struct knowledge_commitment {
    T1 g2_part;
    T2 g1_part;
};

}  // namespace libsnark

#endif  // LIBSNARK_KNOWLEDGE_COMMITMENT_KNOWLEDGE_COMMITMENT_HPP_

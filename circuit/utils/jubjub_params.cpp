/*
 * Builds the Baby-Jubjub parameter record from six decimal constants. decimal parses each text
 * into a big integer of the field's limb count, then into a field element, which needs the curve
 * set-up done.
 */
#include "circuit/utils/jubjub_params.hpp"

#include "libff/algebra/fields/bigint.hpp"

namespace pelm {

namespace {

ethsnarks::FieldT decimal(const char* text) {
    return ethsnarks::FieldT(libff::bigint<ethsnarks::FieldT::num_limbs>(text));
}

}  // namespace

ethsnarks::jubjub::Params makeJubjubParams() {
    return ethsnarks::jubjub::Params{
        decimal("16540640123574156134436876038791482806971768689494387082833631921987005038935"),
        decimal("20819045374670962167435360035096875258406992893633759881276124905556507972311"),
        decimal("168700"),
        decimal("168696"),
        decimal("168698"),
        decimal("1")};
}

}  // namespace pelm

/*
 * Turns field elements into base-10 text through ethsnarks::bigintToString. validateEqual compares
 * two values and, when they differ, reports through KESTRO_REPORT_UNLESS with both in decimal.
 */
#include "circuit/utils/field_report.hpp"

#include "ethsnarks/src/export/bigint_to_string.hpp"
#include "kestro/utils/failure.hpp"

namespace pelm {

std::string decimalText(const FieldT& x) {
    return ethsnarks::bigintToString(x.as_bigint(), 10);
}

void validateEqual(const FieldT& left, const FieldT& right, const char* condition) {
    KESTRO_REPORT_UNLESS(left == right, LogError)
        << "Validate Failed: [" << condition << "]\n\t" << decimalText(left) << " vs. " << decimalText(right)
        << ", ";
}

}  // namespace pelm

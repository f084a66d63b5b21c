/*
 * Writes a protoboard's constraint system and its variable values as JSON text. r1cs2json and
 * witness2json each hand write_file_atomically a lambda that streams the text, and constraint2json
 * prints each of a constraint's three linear combinations. Every number goes through
 * bigintToString in decimal.
 */
#include "ethsnarks/src/export/r1cs_json.hpp"

#include <cstddef>

#include "ethsnarks/src/export/bigint_to_string.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "libsnark/gadgetlib1/constant_storage.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace ethsnarks {

namespace {

std::string decimal(const FieldT& x) {
    return bigintToString(x.as_bigint(), 10);
}

}  // namespace

void constraint2json(libsnark::linear_combination_light lc, std::ostream& out) {
    const libsnark::ConstantStorage<FieldT>& table = libsnark::ConstantStorage<FieldT>::getInstance();
    out << "{";
    for (size_t i = 0; i < lc.size(); ++i) {
        if (i != 0) {
            out << ",";
        }
        // A term holds an index into the shared coefficient table, not the coefficient, so the
        // value is looked up there; the variable index becomes the JSON key.
        out << "\"" << lc[i].index << "\": \"" << decimal(table[lc[i].coeff_index]) << "\"";
    }
    out << "}";
}

bool r1cs2json(ProtoboardT& pb, const std::string& path) {
    const libsnark::r1cs_constraint_system<FieldT>& cs = pb.constraint_system;
    write_file_atomically(path, [&](std::ostream& out) {
        out << "{\n";
        out << " \"nPubInputs\": " << cs.primary_input_size << ",\n";
        out << " \"nOutputs\": " << 0 << ",\n";
        // Adds the constant-one variable at index 0 to num_variables().
        out << " \"nVars\": " << pb.num_variables() + 1 << ",\n";
        out << " \"nConstraints\": " << cs.constraints.size() << ",\n";
        out << " \"constraints\": [\n";
        for (size_t i = 0; i < cs.constraints.size(); ++i) {
            const libsnark::IConstraint<FieldT>& constraint = *cs.constraints[i];
            out << "  [";
            constraint2json(constraint.getA(), out);
            out << ",";
            constraint2json(constraint.getB(), out);
            out << ",";
            constraint2json(constraint.getC(), out);
            // No comma after the last constraint, so the array stays valid JSON.
            out << (i + 1 == cs.constraints.size() ? "]\n" : "],\n");
        }
        out << " ]\n}";
    });
    return true;
}

bool witness2json(ProtoboardT& pb, const std::string& path) {
    write_file_atomically(path, [&](std::ostream& out) {
        out << "[\n";
        // Inclusive bound: index 0 is the constant one, so num_variables() + 1 values are written,
        // matching nVars.
        for (size_t i = 0; i <= pb.num_variables(); ++i) {
            if (i != 0) {
                out << ",\n";
            }
            const libsnark::variable<FieldT> var(static_cast<libsnark::var_index_t>(i));
            out << " \"" << decimal(pb.val(var)) << "\"";
        }
        out << "\n]";
    });
    return true;
}

}  // namespace ethsnarks

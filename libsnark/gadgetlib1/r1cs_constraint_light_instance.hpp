#ifndef LIBSNARK_GADGETLIB1_R1CS_CONSTRAINT_LIGHT_INSTANCE_HPP_
#define LIBSNARK_GADGETLIB1_R1CS_CONSTRAINT_LIGHT_INSTANCE_HPP_

#include <vector>

#include "libsnark/gadgetlib1/iconstraint.hpp"
#include "libsnark/gadgetlib1/linear_combination_light.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_light.hpp"
#include "libsnark/gadgetlib1/translator.hpp"

namespace libsnark {

/// A constraint that borrows the terms of a constraint of a template ("master") protoboard and reads them
/// through the translator of the gadget that placed it, so template terms exist once per process.
/// Owns neither the master constraint nor the translator: the master protoboard lives for the whole
/// process, and the translator (which cannot move) as long as the circuit holding this constraint.
template <typename FieldT>
class r1cs_constraint_light_instance : public IConstraint<FieldT> {
  public:
    const r1cs_constraint_light<FieldT>* master;
    ITranslator* translator;

    r1cs_constraint_light_instance(const r1cs_constraint_light<FieldT>* master, ITranslator* translator)
        : master(master), translator(translator) {}

    /// A copy of the master's A, B or C with every index, 0 included, replaced by its translation;
    /// coefficient positions and term order are the master's.
    linear_combination_light getA() const override { return translated(master->a); }
    linear_combination_light getB() const override { return translated(master->b); }
    linear_combination_light getC() const override { return translated(master->c); }

    /// The master's A, B or C evaluated on `values` through the translator, without copying terms.
    FieldT evaluateA(const std::vector<FieldT>& values) const override {
        return master->a.evaluate(values, *translator);
    }
    FieldT evaluateB(const std::vector<FieldT>& values) const override {
        return master->b.evaluate(values, *translator);
    }
    FieldT evaluateC(const std::vector<FieldT>& values) const override {
        return master->c.evaluate(values, *translator);
    }

    /// Forwards to the translator, which exchanges A and B of its master constraints (once per template).
    void swapAB() override { translator->swapAB(); }

  private:
    linear_combination_light translated(const linear_combination_light& terms) const {
        linear_combination_light result(terms);
        for (linear_term_light& term : result) {
            term.index = translator->translate(term.index);
        }
        return result;
    }
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_R1CS_CONSTRAINT_LIGHT_INSTANCE_HPP_

#ifndef LIBSNARK_GADGETLIB1_R1CS_CONSTRAINT_SYSTEM_HPP_
#define LIBSNARK_GADGETLIB1_R1CS_CONSTRAINT_SYSTEM_HPP_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <omp.h>

#include "libsnark/gadgetlib1/constant_storage.hpp"
#include "libsnark/gadgetlib1/iconstraint.hpp"
#include "libsnark/gadgetlib1/linear_combination_light.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_light.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace libsnark {

/// The constraints of a circuit in insertion order, with the sizes of its public (primary) and private
/// (auxiliary) inputs. Owns every constraint in the list. Not copyable.
template <typename FieldT>
class r1cs_constraint_system {
  public:
    uint64_t primary_input_size = 0;
    uint64_t auxiliary_input_size = 0;
    std::vector<std::unique_ptr<IConstraint<FieldT>>> constraints;

    /// Appends `constraint` in compact form: every coefficient is interned in the process-wide
    /// ConstantStorage, and the terms keep their order and repeated indices. Safe while other threads
    /// build other systems or evaluate constraints (the table is locked for appends only).
    void add_constraint(const r1cs_constraint<FieldT>& constraint) {
        constraints.push_back(std::make_unique<r1cs_constraint_light<FieldT>>(
            to_light(constraint.a), to_light(constraint.b), to_light(constraint.c)));
    }

    /// True when A · B = C holds for every constraint on the full assignment `values` (entry 0 one, entry
    /// i the value of variable i); an empty list gives true. One OpenMP region of the runtime's default
    /// team size, each thread taking one contiguous block of the list; every constraint is evaluated,
    /// even after a failure. Only reads; several checks may run at once on different systems.
    bool is_satisfied(const std::vector<FieldT>& values) const {
        std::atomic<bool> satisfied{true};
        const size_t n = constraints.size();
#pragma omp parallel
        {
            const size_t threads = static_cast<size_t>(omp_get_num_threads());
            const size_t thread = static_cast<size_t>(omp_get_thread_num());
            const size_t q = n / threads;
            const size_t r = n % threads;
            const size_t begin = thread < r ? thread * (q + 1) : thread * q + r;
            const size_t end = begin + (thread < r ? q + 1 : q);
            bool block_satisfied = true;
            for (size_t i = begin; i < end; ++i) {
                const IConstraint<FieldT>& constraint = *constraints[i];
                const FieldT a = constraint.evaluateA(values);
                const FieldT b = constraint.evaluateB(values);
                const FieldT c = constraint.evaluateC(values);
                if (a * b != c) {
                    block_satisfied = false;
                }
            }
            if (!block_satisfied) {
                satisfied.store(false, std::memory_order_relaxed);
            }
        }
        return satisfied.load(std::memory_order_relaxed);
    }

  private:
    static linear_combination_light to_light(const linear_combination<FieldT>& lc) {
        ConstantStorage<FieldT>& table = ConstantStorage<FieldT>::getInstance();
        linear_combination_light light;
        light.reserve(lc.terms.size());
        for (const linear_term<FieldT>& term : lc.terms) {
            light.push_back(linear_term_light{term.index, table.intern(term.coeff)});
        }
        return light;
    }
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_R1CS_CONSTRAINT_SYSTEM_HPP_

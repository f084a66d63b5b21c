#ifndef LIBSNARK_GADGETLIB1_PROTOBOARD_HPP_
#define LIBSNARK_GADGETLIB1_PROTOBOARD_HPP_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_system.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace libsnark {

/// A circuit under construction: hands out variable indices, holds the full assignment (`values`: entry
/// 0 the constant one, entry i the value of variable i), the values of bound linear combinations, and the
/// constraint system gadgets add to.
///
/// Thread safety: without `use_thread_values` one thread at a time writes a protoboard (many may read
/// `values` once it is filled). With `use_thread_values` (template protoboards shared by every use of a
/// gadget) any number of threads may compute on it at once: values are read and written in the calling
/// thread's own vectors, which all flagged protoboards share on that thread, so a thread finishes one
/// computation on a flagged protoboard before it starts one on another.
///
/// Misuse by circuit code (an index outside the board, too many public inputs) ends the process; these
/// checks do not depend on witness data.
template <typename FieldT>
class protoboard {
  public:
    FieldT constant_term;
    var_index_t next_free_var = 1;
    lc_index_t next_free_lc = 0;
    bool use_thread_values = false;
    std::vector<FieldT> values;
    r1cs_constraint_system<FieldT> constraint_system;
    std::vector<FieldT> lc_values;

    /// The calling thread's values of every flagged protoboard; they only grow and live until the thread
    /// ends. Growing never moves existing entries, so a reference from `val` or `lc_val` stays valid for
    /// the whole computation, however many other slots it touches afterwards.
    static thread_local std::deque<FieldT> thread_values;
    static thread_local std::deque<FieldT> thread_lc_values;

    /// No variables (values = [one]), no constraints, no bound combinations.
    protoboard() : constant_term(FieldT::one()), values(1, FieldT::one()) {}

    protoboard(const protoboard&) = delete;
    protoboard& operator=(const protoboard&) = delete;

    /// Index of a fresh variable (value 0), counted as an auxiliary input. The annotation is ignored.
    var_index_t allocate_var_index(const std::string& annotation = "") {
        static_cast<void>(annotation);
        ++constraint_system.auxiliary_input_size;
        values.emplace_back(FieldT::zero());
        return next_free_var++;
    }

    /// Number of a fresh linear-combination value slot (value 0).
    lc_index_t allocate_lc_index() {
        lc_values.emplace_back(FieldT::zero());
        return next_free_lc++;
    }

    /// Number of variables, the constant one not counted.
    size_t num_variables() const { return next_free_var - 1; }

    /// The first n variables become the public inputs, the rest auxiliary; n ≤ num_variables()
    /// (process-ending check).
    void set_input_sizes(size_t n) {
        libff::enforce_invariant(n <= num_variables(), "primary_input_size <= num_variables()");
        constraint_system.primary_input_size = n;
        constraint_system.auxiliary_input_size = num_variables() - n;
    }

    /// The value slot of `var`: `constant_term` for index 0, else the entry of `values`, or of the calling
    /// thread's values on a flagged protoboard. The index must lie on this board (process-ending check).
    FieldT& val(const variable<FieldT>& var) {
        libff::enforce_invariant(var.index < values.size(), "var.index < values.size()");
        if (use_thread_values) {
            widen(thread_values, values.size());
        }
        if (var.index == 0) {
            return constant_term;
        }
        return use_thread_values ? thread_values[var.index] : values[var.index];
    }

    /// A copy of the value of `var`, read as above.
    FieldT val(const variable<FieldT>& var) const {
        libff::enforce_invariant(var.index < values.size(), "var.index < values.size()");
        if (use_thread_values) {
            widen(thread_values, values.size());
        }
        if (var.index == 0) {
            return constant_term;
        }
        return use_thread_values ? thread_values[var.index] : values[var.index];
    }

    /// The value slot of a bound combination: the variable's slot in variable form, else its own slot in
    /// `lc_values` or in the calling thread's combination values. The slot must exist (process-ending
    /// check).
    FieldT& lc_val(const pb_linear_combination<FieldT>& lc) {
        if (lc.is_variable) {
            return val(variable<FieldT>(static_cast<var_index_t>(lc.index)));
        }
        libff::enforce_invariant(lc.index < lc_values.size(), "lc.index < lc_values.size()");
        if (use_thread_values) {
            widen(thread_lc_values, lc_values.size());
            return thread_lc_values[lc.index];
        }
        return lc_values[lc.index];
    }

    /// A copy of the value of a bound combination, read as above.
    FieldT lc_val(const pb_linear_combination<FieldT>& lc) const {
        if (lc.is_variable) {
            return val(variable<FieldT>(static_cast<var_index_t>(lc.index)));
        }
        libff::enforce_invariant(lc.index < lc_values.size(), "lc.index < lc_values.size()");
        if (use_thread_values) {
            widen(thread_lc_values, lc_values.size());
            return thread_lc_values[lc.index];
        }
        return lc_values[lc.index];
    }

  private:
    static void widen(std::deque<FieldT>& thread_vector, size_t size) {
        if (thread_vector.size() < size) {
            thread_vector.resize(size, FieldT::zero());
        }
    }
};

template <typename FieldT>
thread_local std::deque<FieldT> protoboard<FieldT>::thread_values;
template <typename FieldT>
thread_local std::deque<FieldT> protoboard<FieldT>::thread_lc_values;

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_PROTOBOARD_HPP_

#ifndef LIBSNARK_GADGETLIB1_VARIABLE_HPP_
#define LIBSNARK_GADGETLIB1_VARIABLE_HPP_

#include <algorithm>
#include <cstdint>
#include <vector>

namespace libsnark {

/// Index of a circuit variable; 0 is the constant one.
using var_index_t = uint32_t;

template <typename FieldT>
struct linear_term;
template <typename FieldT>
class linear_combination;

/// A circuit variable named by its index: 0 stands for the constant one, protoboards number their own
/// variables 1, 2, 3, ... in allocation order. A plain value.
template <typename FieldT>
class variable {
  public:
    var_index_t index;

    explicit variable(var_index_t index = 0) : index(index) {}

    /// The terms of `lc` in their order followed by (index, one); nothing is merged or sorted, so this
    /// variable's term comes last even when its index is the smallest.
    linear_combination<FieldT> operator+(const linear_combination<FieldT>& lc) const;

    /// The terms of -lc in their order followed by (index, one).
    linear_combination<FieldT> operator-(const linear_combination<FieldT>& lc) const;
};

/// One term of a linear combination: `coeff` times the value of variable `index`.
template <typename FieldT>
struct linear_term {
    var_index_t index = 0;
    FieldT coeff;

    linear_term() = default;
    linear_term(const variable<FieldT>& var, const FieldT& coeff) : index(var.index), coeff(coeff) {}

    /// The same variable with the negated coefficient.
    linear_term operator-() const { return linear_term(variable<FieldT>(index), -coeff); }
};

/// The term (var, c).
template <typename FieldT>
linear_term<FieldT> operator*(const FieldT& c, const variable<FieldT>& var) {
    return linear_term<FieldT>(var, c);
}

/// A linear combination: an ordered list of terms whose value is the sum of the terms' values.
/// No order or uniqueness invariant holds: an index may occur more than once and zero coefficients are
/// kept, because the constraint store keeps the terms exactly as produced here and the circuit's keys
/// depend on that list. Each operation says which terms it produces and in which order.
///
/// The single-argument constructors are implicit on purpose: gadgets write constraints as sums and
/// differences of variables, constants and terms, which is what these conversions are for.
template <typename FieldT>
class linear_combination {
  public:
    std::vector<linear_term<FieldT>> terms;

    /// No terms (value 0).
    linear_combination() = default;
    /// [(var, one)].
    linear_combination(const variable<FieldT>& var) { add_term(var); }
    /// [(0, c)].
    linear_combination(const FieldT& c) { terms.emplace_back(variable<FieldT>(0), c); }
    /// [(0, c)] for the field element of the signed integer c; 0 gives the one-term list [(0, zero)].
    linear_combination(long c) { terms.emplace_back(variable<FieldT>(0), FieldT(c)); }
    /// [term].
    linear_combination(const linear_term<FieldT>& term) { terms.push_back(term); }
    /// The canonical form of `all_terms`: sorted by index with each run of one index folded into a single
    /// term carrying the sum of the run's coefficients (a zero sum still forms a term).
    explicit linear_combination(const std::vector<linear_term<FieldT>>& all_terms);

    /// Appends (var, one).
    void add_term(const variable<FieldT>& var) { terms.emplace_back(var, FieldT::one()); }
    /// Appends (var, coeff).
    void add_term(const variable<FieldT>& var, const FieldT& coeff) { terms.emplace_back(var, coeff); }
    /// Appends (var, coeff) for the field element of the signed integer coeff.
    void add_term(const variable<FieldT>& var, long coeff) { terms.emplace_back(var, FieldT(coeff)); }

    /// The merge of both term lists by a single walk with one cursor per side: the smaller index goes
    /// first, equal indices become one term with the summed coefficient (zero sums are kept). Sorted
    /// inputs give a sorted result with unique indices; unsorted inputs are walked the same way.
    linear_combination operator+(const linear_combination& other) const;
    /// This plus `other` multiplied by -one.
    linear_combination operator-(const linear_combination& other) const;
    /// Every coefficient multiplied by -one, order unchanged.
    linear_combination operator-() const;
    /// Every coefficient multiplied by c, order unchanged; zero coefficients stay as terms.
    linear_combination operator*(const FieldT& c) const;
};

/// The combination of c minus the combination of var; for an index above 0 this is [(0, c), (var, -one)].
template <typename FieldT>
linear_combination<FieldT> operator-(const FieldT& c, const variable<FieldT>& var) {
    return linear_combination<FieldT>(c) - linear_combination<FieldT>(var);
}

/// The constant on the constant variable plus the term, as the merge of the two one-term combinations.
template <typename FieldT>
linear_combination<FieldT> operator+(const FieldT& constant, const linear_term<FieldT>& term) {
    return linear_combination<FieldT>(constant) + linear_combination<FieldT>(term);
}

template <typename FieldT>
linear_combination<FieldT> variable<FieldT>::operator+(const linear_combination<FieldT>& lc) const {
    linear_combination<FieldT> result(lc);
    result.add_term(*this);
    return result;
}

template <typename FieldT>
linear_combination<FieldT> variable<FieldT>::operator-(const linear_combination<FieldT>& lc) const {
    linear_combination<FieldT> result(-lc);
    result.add_term(*this);
    return result;
}

template <typename FieldT>
linear_combination<FieldT>::linear_combination(const std::vector<linear_term<FieldT>>& all_terms) {
    if (all_terms.empty()) {
        return;
    }
    terms = all_terms;
    std::sort(terms.begin(), terms.end(),
              [](const linear_term<FieldT>& a, const linear_term<FieldT>& b) { return a.index < b.index; });
    auto folded = terms.begin();
    for (auto it = terms.begin() + 1; it != terms.end(); ++it) {
        if (it->index == folded->index) {
            folded->coeff += it->coeff;
        } else {
            *++folded = *it;
        }
    }
    terms.erase(folded + 1, terms.end());
}

template <typename FieldT>
linear_combination<FieldT> linear_combination<FieldT>::operator+(const linear_combination& other) const {
    linear_combination result;
    result.terms.reserve(terms.size() + other.terms.size());
    auto left = terms.begin();
    auto right = other.terms.begin();
    while (left != terms.end() && right != other.terms.end()) {
        if (left->index < right->index) {
            result.terms.push_back(*left++);
        } else if (right->index < left->index) {
            result.terms.push_back(*right++);
        } else {
            result.terms.emplace_back(variable<FieldT>(left->index), left->coeff + right->coeff);
            ++left;
            ++right;
        }
    }
    if (left != terms.end()) {
        result.terms.insert(result.terms.end(), left, terms.end());
    } else {
        result.terms.insert(result.terms.end(), right, other.terms.end());
    }
    return result;
}

template <typename FieldT>
linear_combination<FieldT> linear_combination<FieldT>::operator-(const linear_combination& other) const {
    return *this + other * (-FieldT::one());
}

template <typename FieldT>
linear_combination<FieldT> linear_combination<FieldT>::operator-() const {
    return *this * (-FieldT::one());
}

template <typename FieldT>
linear_combination<FieldT> linear_combination<FieldT>::operator*(const FieldT& c) const {
    linear_combination result;
    result.terms.reserve(terms.size());
    for (const linear_term<FieldT>& term : terms) {
        result.terms.emplace_back(variable<FieldT>(term.index), c * term.coeff);
    }
    return result;
}

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_VARIABLE_HPP_

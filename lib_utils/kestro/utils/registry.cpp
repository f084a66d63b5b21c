/*
 * Defines the registry's singleton accessor, entry creation and teardown, instantiated only for
 * OptionalArgInfo. __REGISTER__ allocates each entry once and files the same pointer in the name
 * map and in both ordered lists, and the destructor frees the entries through entries_ alone.
 */
#include "kestro/utils/registry.hpp"

#include "kestro/utils/failure.hpp"

namespace kestro::utils {

template <class EntryType>
Registry<EntryType>& Registry<EntryType>::Get() {
    static Registry registry;
    return registry;
}

template <class EntryType>
Registry<EntryType>::~Registry() {
    for (EntryType* entry : entries_) {
        delete entry;
    }
}

template <class EntryType>
EntryType& Registry<EntryType>::__REGISTER__(const std::string& name, const char* long_name) {
    CHECK_OP(fmap_.count(name), ==, 0U) << name << " already registered";
    auto* entry = new EntryType(long_name);
    fmap_[name] = entry;
    const_entries_.push_back(entry);
    entries_.push_back(entry);
    return *entry;
}

template class Registry<OptionalArgInfo>;

}  // namespace kestro::utils

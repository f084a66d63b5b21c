#pragma once

#include <map>
#include <string>
#include <vector>

#include "kestro/utils/option.hpp"

namespace kestro::utils {

// The process-wide registry of entries (options: Registry<OptionalArgInfo>). Entries are registered
// from static initialisation, before main, on the main thread; the registry takes no lock. It owns its
// entries; they are never removed, and references to them stay valid until process exit.
template <class EntryType>
class Registry {
  public:
    // The process-wide registry, built on the first call (thread-safe one-time construction).
    static Registry& Get();

    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    ~Registry();

    // Creates an entry with long name `long_name` and default fields, files it under `name` and
    // returns it. A name that is already registered is a failed CHECK_OP (std::logic_error); before
    // main nothing catches it, so the process ends.
    EntryType& __REGISTER__(const std::string& name, const char* long_name);

    // Every entry in registration order.
    const std::vector<const EntryType*>& const_entries() const { return const_entries_; }

  private:
    std::vector<EntryType*> entries_;
    std::vector<const EntryType*> const_entries_;
    std::map<std::string, EntryType*> fmap_;
};

extern template class Registry<OptionalArgInfo>;

}  // namespace kestro::utils

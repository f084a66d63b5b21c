#ifndef TESTS_GADGETLIB_TRANSLATOR_FIXTURE_HPP_
#define TESTS_GADGETLIB_TRANSLATOR_FIXTURE_HPP_

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include <omp.h>

#include "libsnark/gadgetlib1/translator.hpp"

namespace pelm_test {

// Places a template's variables the way a gadget instance does: 0 stays 0, template variables 1..k are
// the instance's inputs, later ones map in order onto a block starting at `first_own`. Counts its calls
// and remembers the OpenMP thread that called it last.
class BlockTranslator final : public libsnark::ITranslator {
  public:
    BlockTranslator(std::vector<uint32_t> inputs, uint32_t first_own)
        : inputs_(std::move(inputs)), first_own_(first_own) {}

    uint32_t translate(uint32_t index) const override {
        calls.fetch_add(1, std::memory_order_relaxed);
        last_thread.store(omp_get_thread_num(), std::memory_order_relaxed);
        if (index == 0) {
            return 0;
        }
        if (index <= inputs_.size()) {
            return inputs_[index - 1];
        }
        return first_own_ + index - static_cast<uint32_t>(inputs_.size()) - 1;
    }

    void swapAB() override { ++swaps; }

    mutable std::atomic<uint64_t> calls{0};
    mutable std::atomic<int> last_thread{-1};
    int swaps = 0;

  private:
    std::vector<uint32_t> inputs_;
    uint32_t first_own_;
};

}  // namespace pelm_test

#endif  // TESTS_GADGETLIB_TRANSLATOR_FIXTURE_HPP_

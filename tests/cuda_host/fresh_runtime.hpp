#pragma once

// The base of every host-runtime test: a test starts with no failure of an earlier test left as the thread's
// last error, so that the suite passes in any order (--gtest_shuffle) and a status a test reads is its own.

#include <gtest/gtest.h>

#include "cuda_host/runtime.hpp"

template <class Base = ::testing::Test>
class FreshRuntime : public Base {
  protected:
    void SetUp() override { cudaGetLastError(); }
};

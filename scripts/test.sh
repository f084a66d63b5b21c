#!/usr/bin/env bash
# The whole test suite: set-up, configure, build, then every GoogleTest suite through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${PELM_BUILD_DIR:-$root/build}

"$root/scripts/build.sh" "$build_dir"
cd "$build_dir"
# OpenMP teams of many suites share the cores: waiting threads sleep instead of spinning.
export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-passive}
ctest --output-on-failure --parallel "$(nproc)" --timeout 900

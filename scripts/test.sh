#!/usr/bin/env bash
# The whole test suite: set-up, configure, build, then every GoogleTest suite through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${PELM_BUILD_DIR:-$root/build}

"$root/scripts/build.sh" "$build_dir"
cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900

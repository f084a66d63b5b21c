#!/usr/bin/env bash
# Builds the CUDA flavour (GPU sources through nvcc). Compiles and links only: no GPU is needed.
# Usage: scripts/build-cuda.sh [build-dir] [cuda architectures]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build-cuda}
archs=${2:-"75-real;80-real;86-real;89-real;90-real;75-virtual"}

if ! command -v nvcc >/dev/null 2>&1; then
  if [ -x /usr/local/cuda/bin/nvcc ]; then
    export PATH=/usr/local/cuda/bin:$PATH
  else
    echo "build-cuda: nvcc not found" >&2
    exit 1
  fi
fi
"$root/scripts/build.sh" "$build_dir" -DPELM_GPU_BACKEND=cuda "-DPELM_CUDA_ARCHITECTURES=$archs" \
  -DPELM_BUILD_TESTS=OFF -DPELM_BUILD_BENCH=OFF

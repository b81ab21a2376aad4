#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each one in turn, growing a scratch
# corpus seeded from fuzz/corpus. Usage: fuzz/run.sh [seconds per target, default 300]
# Inputs worth keeping (crashes are written to build-fuzz/fuzz-artifacts) belong in fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DMODESHAPE_FUZZ=ON -DMODESHAPE_BUILD_APP=OFF \
  -DMODESHAPE_BUILD_BENCH=OFF
cmake --build build-fuzz -j 2 --target fuzz_model fuzz_conversions fuzz_spectrum fuzz_jsonl
mkdir -p build-fuzz/fuzz-artifacts
declare -A options=(
  [model]="-max_len=8192"
  [conversions]="-max_len=256 -dict=fuzz/conversions.dict"
  [spectrum]="-max_len=1024 -dict=fuzz/spectrum.dict"
  [jsonl]="-max_len=4096 -dict=fuzz/jsonl.dict"
)
for target in model conversions spectrum jsonl; do
  work=build-fuzz/fuzz-corpus/$target
  mkdir -p "$work"
  # shellcheck disable=SC2086
  build-fuzz/bin/fuzz_$target -max_total_time="$seconds" -print_final_stats=1 ${options[$target]} \
    -artifact_prefix=build-fuzz/fuzz-artifacts/$target- "$work" fuzz/corpus/$target
done

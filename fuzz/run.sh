#!/usr/bin/env bash
# fuzz/run.sh [SECONDS] [TARGET...]: builds the libFuzzer targets with clang in
# build-fuzz/ and runs each for SECONDS (default 30), side by side, starting from its seeds
# in fuzz/corpus/TARGET. A crash, a sanitizer report, a leak, an input that runs longer
# than the timeout or a changed source fails the run (exit 1); the input that did it is
# kept in build-fuzz/artifacts/TARGET/. Inputs found on the way stay in build-fuzz, not
# in the tree.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build-fuzz"
seconds=${1:-30}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(source_view key_decoder converter_run block_chain)
timeout_seconds=10  # one input: far above what any seed takes
# block_chain's inputs describe blocks (7 bytes each) that build chains of up to 20 MB.
declare -A max_len=([source_view]=8192 [key_decoder]=64 [converter_run]=8192 [block_chain]=2048)

# Warnings are errors here as in every other build.
if [[ ! -f "$build/build.ninja" ]] || ! grep -q '^VOC_WERROR:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVOC_FUZZ=ON -DVOC_WERROR=ON \
    --log-level=WARNING >&2
fi
cmake --build "$build" --target fuzz_targets -- -j "${JOBS:-8}" >&2

pids=()
for target in "${targets[@]}"; do
  work="$build/runs/$target"
  rm -rf "$work" "$build/artifacts/$target"
  mkdir -p "$work/corpus" "$build/artifacts/$target"
  (cd "$work" && exec "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" \
    -timeout="$timeout_seconds" -max_len="${max_len[$target]}" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target/" \
    "$work/corpus" "$top/fuzz/corpus/$target" >"$work/log" 2>&1) &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[i]}
  log="$build/runs/$target/log"
  if wait "${pids[i]}"; then
    status=passed
  else
    status=FAILED
    failed=1
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  # A crash on a seed comes before the first coverage line.
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  printf '%s: %s after %s s, %s runs, %s a second, %s\n' "$target" "$status" "$seconds" \
    "${execs:-?}" "${speed:-?}" "${cov:-cov: ?}" >&2
  if [[ $status == FAILED ]]; then
    grep -E 'ERROR|fuzz check failed|SUMMARY|runtime error|Test unit written' "$log" | head -20 >&2
    echo "  (whole log: $log)" >&2
  fi
done
exit "$failed"

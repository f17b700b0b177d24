#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in a build
# of their own and runs each for a given time, for longer searches than the seeded mutation tests of the
# normal run. Nothing here is needed by the normal build or its tests.
#
#   scripts/fuzz.sh [seconds per target] [target ...]      e.g. scripts/fuzz.sh 600 level_resource
#
# Targets: level_resource, progress_record, wallet_record, string_table, wav_clip, control_center_reply,
# settings_asset, cell_info, level_text, art_recipe, board_play, remote_values, push_message, match_packet,
# social_answer (all when none is named). Every input is checked for leaks as it runs. Corpora grow in
# fuzz-out/corpus/<target>, crashes and leaks land in fuzz-out/crashes/<target> (replay one with:
# fuzz-out/build/bin/fuzz_<target> <file>). The run ends with the status 1 when any target found one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds="${1:-60}"
shift || true
out="${NIB_FUZZ_OUT:-$root/fuzz-out}"
build="$out/build"

bash "$root/scripts/deps.sh" fuzz

all=()
for f in "$root"/fuzz/*.cpp; do all+=("$(basename "$f" .cpp)"); done
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

# The whole project is instrumented (the decoders live in its libraries); the "function" check is left
# out because clang 14 cannot emit it together with the fuzzer's coverage.
san="-fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNIB_FUZZ=ON \
    "-DCMAKE_C_FLAGS=-O1 -g -fno-omit-frame-pointer $san -fsanitize=fuzzer-no-link" \
    "-DCMAKE_CXX_FLAGS=-O1 -g -fno-omit-frame-pointer -fsized-deallocation $san -fsanitize=fuzzer-no-link" \
    "-DCMAKE_EXE_LINKER_FLAGS=$san"
fi
export CCACHE_BASEDIR="$root"
# The build runs the asset tools, instrumented too; the libraries they call (fontconfig) keep memory for
# the life of the process, which is no finding: leaks are looked for in the fuzz runs only.
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" \
  cmake --build "$build" --parallel "${NIB_FUZZ_JOBS:-4}" --target $(printf 'fuzz_%s ' "${targets[@]}")

# Leaks are checked after every input that allocated more than it freed (libFuzzer's -detect_leaks with
# the sanitizer's leak checker on).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
found=0
for t in "${targets[@]}"; do
  corpus="$out/corpus/$t"
  crashes="$out/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  NIB_FUZZ_WRITE_SEEDS="$out/seeds/$t" "$build/bin/fuzz_$t"
  echo "== $t: ${seconds}s"
  if ! "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=1048576 -detect_leaks=1 \
      -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "$out/seeds/$t" >"$out/$t.log" 2>&1; then
    found=1
    echo "   crash: $(ls -t "$crashes" | head -1) (log: $out/$t.log)"
  fi
  grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$out/$t.log" | sed 's/^/   /' || true
done
exit $found

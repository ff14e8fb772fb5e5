#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer for a given time:
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   scripts/fuzz.sh list
#
# Targets (tests/fuzz/): text_layout_fuzz, scene_description_fuzz,
# picture_fuzz, server_answer_fuzz, http_answer_fuzz.
#
# Builds them with Clang, AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer in build/fuzz (installing clang and its runtime with apt-get when
# run as root and they are missing; the test command never needs them). The
# seeds in tests/fuzz/corpus/TARGET are read, never written; what the fuzzer
# learns goes to build/fuzz/corpus/TARGET and is reused by the next run. A
# finding is written to build/fuzz/findings/TARGET/ and the script exits
# non-zero; once it is mended, copy the file into tests/fuzz/corpus/TARGET/
# so every test run replays it.
#
# http_answer_fuzz talks to a listener on 127.0.0.1; it runs in a network
# namespace of its own with only the loopback device when the system allows
# one (unshare), so nothing it sends can leave the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(text_layout_fuzz scene_description_fuzz picture_fuzz server_answer_fuzz http_answer_fuzz)

usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...] | list" >&2
  echo "targets: ${targets[*]}" >&2
  exit 2
}
[ $# -ge 1 ] || usage
if [ "$1" = list ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
[ $# -ge 2 ] || usage
target=$1
seconds=$2
shift 2
[[ " ${targets[*]} " == *" $target "* ]] || { echo "fuzz.sh: unknown target '$target'" >&2; usage; }
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: SECONDS '$seconds' is not a whole number of 1 or more" >&2; usage; }

clang_version=14
runtime=/usr/lib/llvm-$clang_version/lib/clang
if ! command -v clang++-$clang_version >/dev/null || ! ls "$runtime"/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  packages=(clang-$clang_version libclang-rt-$clang_version-dev)
  if [ "$(id -u)" -ne 0 ]; then
    echo "fuzz.sh needs: ${packages[*]}; as root: apt-get install -y ${packages[*]}" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}"
fi
scripts/deps.sh

build=build/fuzz
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUBBLES_WERROR=OFF -DBUBBLES_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang-$clang_version -DCMAKE_CXX_COMPILER=clang++-$clang_version \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target "$target" -j "${FUZZ_JOBS:-6}"

learned=$build/corpus/$target
findings=$build/findings/$target
mkdir -p "$learned" "$findings"
run=("$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
     -artifact_prefix="$findings/" -print_final_stats=1 "$@" "$learned" "tests/fuzz/corpus/$target")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [ "$target" = http_answer_fuzz ] && unshare -n true 2>/dev/null; then
  exec unshare -n sh -c 'ip link set lo up 2>/dev/null || true; exec "$@"' fuzz "${run[@]}"
fi
exec "${run[@]}"

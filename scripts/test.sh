#!/usr/bin/env bash
# Builds Plattix with its tests and runs every test. Installs what is missing on Debian 12.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
plattix_install_deps

# The builds are the presets of CMakePresets.json, with as many jobs as the machine's cores and memory take.
jobs=$(plattix_jobs)
build="${PLATTIX_BUILD_DIR:-$root/build/test}"
(cd "$root" && cmake --preset test -B "$build" >/dev/null)
cmake --build "$build" --parallel "$jobs"
# The Windows spooler check (tests/windows) is declared only where MinGW and Wine are found: never skip it quietly.
declared=$(ctest --test-dir "$build" -N -R '^tst_winspool$' 2>/dev/null)
if [[ "$declared" != *"Total Tests: 1"* ]]; then
  echo "tst_winspool is not declared: x86_64-w64-mingw32-g++-posix or wine64 is missing"
  exit 1
fi

# Formatting is part of the build's hygiene: every C++ file must already be clang-formatted.
unformatted=$(cd "$root" && git ls-files -- '*.cpp' '*.h' | xargs -r clang-format --dry-run 2>&1 | grep -c 'warning:' || true)
if [ "$unformatted" != "0" ]; then
  echo "clang-format: $unformatted places are not formatted; run: git ls-files '*.cpp' '*.h' | xargs clang-format -i"
  exit 1
fi

# The printing tests start CUPS schedulers of their own (tests/PrivateCups.h, tests/windows/winspool_check.sh)
# and never use the machine's; without cupsd they would be skipped, so its absence stops the run here.
if ! PATH="$PATH:/usr/sbin:/usr/local/sbin:/sbin" command -v cupsd >/dev/null; then
  echo "cupsd is not installed (package cups): the printing tests need it"
  exit 1
fi

# The tests talk to real components: a private session bus with an unlocked keyring, offscreen Qt Quick.
# A failed run ends with the failures alone (the whole output of a failed test can be long).
run_suite() {
  local dir=$1 timeout=$2 status=0
  export PLATTIX_TEST_SCREENSHOTS="$dir"
  mkdir -p "$PLATTIX_TEST_SCREENSHOTS/screenshots"
  dbus-run-session -- bash "$root/scripts/with-keyring.sh" \
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout "$timeout" || status=$?
  if [ "$status" != "0" ]; then
    echo "== What failed in $dir =="
    grep -h -E -A4 '^(FAIL!|QFATAL)|ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: |^mismatch: ' \
      "$dir/Testing/Temporary/LastTest.log" | head -n 300 || true
    grep -h -E '\*\*\*(Failed|Timeout|Exception)' "$dir/Testing/Temporary/LastTest.log" || true
  fi
  return "$status"
}
export QT_QPA_PLATFORM=offscreen
run_suite "$build" 600

# The whole suite again, built with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer: any
# report fails the test that caused it. Leaks proven to lie inside Qt, fontconfig or the graphics stack
# are suppressed, each with its reason, in tests/sanitizer/lsan.supp; those entries name Qt's own frames,
# so allocations are unwound fully (Qt's libraries have no frame pointers). The views draw with Qt Quick's
# software renderer here, which keeps the GL driver's own allocations out of the count.
# PLATTIX_SANITIZE=0 leaves it out of a quick local run.
if [ "${PLATTIX_SANITIZE:-1}" = "1" ]; then
  asan_build="${PLATTIX_ASAN_BUILD_DIR:-$root/build/asan}"
  (cd "$root" && cmake --preset asan -B "$asan_build" >/dev/null)
  cmake --build "$asan_build" --parallel "$jobs"
  ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:fast_unwind_on_malloc=0:malloc_context_size=30" \
    LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" QT_QUICK_BACKEND=software \
    run_suite "$asan_build" 900
fi

# Fuzzing under ASan and UBSan, each target for a bounded time: every record reader, the receipt
# generator (texts, styles, rows), the advice stream reader (bytes cut anywhere) and the stand-in
# service's routes (any path rest, query and body).
# A longer run: build/fuzz/tests/fuzz/fuzz_<records|escpos|advice|service> -max_total_time=3600 <corpus folder>
if command -v clang++ >/dev/null; then
  fuzz_build="$root/build/fuzz"
  (cd "$root" && cmake --preset fuzz -B "$fuzz_build" >/dev/null)
  cmake --build "$fuzz_build" --parallel "$jobs"
  for target in records escpos advice service; do
    corpus=$(mktemp -d)
    cp "$root"/tests/data/fuzz/"$target"/* "$corpus"/
    (cd "$corpus" && "$fuzz_build/tests/fuzz/fuzz_$target" -max_total_time="${PLATTIX_FUZZ_SECONDS:-20}" \
      -rss_limit_mb=2048 -print_final_stats=0 . 2>&1 | tail -n 3)
    rm -rf "$corpus"
  done
  echo "fuzz: 4 passed, 0 failed"
fi

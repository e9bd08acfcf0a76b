# Sanitizer settings for every sanitized run (the test suite in build-asan/ and the fuzzer).
# Source this file, then call `tavro_sanitizer_env [LOG_DIR]`.
#
# With LOG_DIR, AddressSanitizer and LeakSanitizer reports go to files LOG_DIR/report.<pid>
# instead of standard error: a test that expects the tool to fail (status 1 with a message) cannot
# then pass over a report from a tool it started, because scripts/test.sh fails whenever a report
# file exists. GCC's UndefinedBehaviorSanitizer, linked together with AddressSanitizer, ignores
# log_path and always writes to standard error; its reports end the process with exitcode=86, a
# status the tool never gives (it ends with 0, 1, 2 or a child's status), so a test that checks the
# tool's status or messages fails on them, and a test process that hits one fails by itself.

tavro_sanitizer_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

tavro_sanitizer_env() {
  local log=""
  if [[ $# -gt 0 && -n $1 ]]; then
    mkdir -p "$1"
    log=":log_path=$1/report"
  fi
  export ASAN_OPTIONS="exitcode=86:detect_leaks=1:check_initialization_order=1:strict_init_order=1${log}"
  export LSAN_OPTIONS="exitcode=86:print_suppressions=0:suppressions=${tavro_sanitizer_dir}/lsan.supp${log}"
  export UBSAN_OPTIONS="exitcode=86:halt_on_error=1:print_stacktrace=1:suppressions=${tavro_sanitizer_dir}/ubsan.supp${log}"
}

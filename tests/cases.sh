# cases.sh: sourced by the test scripts that check a table of cases and
# report every failure, not only the first. Brings the project's shell
# helpers (scripts/common.sh), and:
#   fail MESSAGE  says what failed and counts it; the script goes on;
#   end_cases     ends the script: PASS, or status 1 after any failure.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
end_cases() {
  [ "$failures" -eq 0 ] || exit 1
  echo PASS
}

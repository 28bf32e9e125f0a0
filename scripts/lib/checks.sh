# shellcheck shell=bash
# The checks of the package tests, sourced by scripts/test-packages-*.sh:
# each check prints what it found true, and the first one that is not
# ends the test.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# check WHAT COMMAND...: runs COMMAND; prints "ok: WHAT" when it succeeds,
# fails the test with WHAT when it does not.
check() {
  local what=$1
  shift
  "$@" || fail "$what"
  echo "ok: $what"
}

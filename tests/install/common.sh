# Shared by the install checks: counting failures, and leaving with 77
# (ctest's "skipped") when a tool they need is missing.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is missing (./test installs it: see MJ_TEST_PACKAGES in scripts/setup.sh)"
      exit 77
    fi
  done
}

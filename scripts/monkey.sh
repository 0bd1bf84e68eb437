#!/usr/bin/env bash
# Runs the monkey (tests/e2e/monkey.sh) as long as asked, on the sanitizer build
# that the test command makes:
#   bash scripts/monkey.sh [seed [events]]    # a random seed and 3000 events by default
# It prints the seed first: the same seed and number of events make the same run.
# The screenshots, the events and the program's logs are kept in
# build-asan/e2e-artifacts/monkey-<seed>/.
source "$(dirname "$0")/common.sh"
seed=${1:-$(shuf -i 1-999999999 -n 1)}
events=${2:-3000}
[[ $seed =~ ^[0-9]+$ && $events =~ ^[0-9]+$ ]] || {
  echo "usage: bash scripts/monkey.sh [seed [events]] (whole numbers)" >&2
  exit 2
}
echo "monkey: seed $seed, $events events"
ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

configure "${SANITIZE_BUILD[@]}"
build=$MNEMORA_ROOT/${SANITIZE_BUILD[0]}
cmake --build "$build" --target mnemora_program

# The road runs with the environment its test gets in the suite (the
# sanitizers' options among it), as ctest would give it.
mapfile -t environment < <(ctest --test-dir "$build" -R '^e2e_monkey$' --show-only=json-v1 |
  /usr/bin/python3 -c 'import json, sys
for test in json.load(sys.stdin)["tests"]:
    for p in test.get("properties", []):
        if p["name"] == "ENVIRONMENT":
            print("\n".join(p["value"]))')
[ ${#environment[@]} -gt 0 ] || {
  echo "no e2e_monkey test in $build" >&2
  exit 1
}
start=$SECONDS
status=0
env "${environment[@]}" bash "$MNEMORA_ROOT/tests/e2e/monkey.sh" "$build" \
  "$build/e2e-artifacts/monkey-$seed" "$seed" "$events" || status=$?
echo "monkey: seed $seed, $events events, $((SECONDS - start)) s, exit status $status"
exit "$status"

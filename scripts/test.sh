#!/usr/bin/env bash
# Builds Mnemora with its tests and runs every test: once as built for users,
# once more under AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes
# the code that reads what users and files hand in (scripts/fuzz.sh).
source "$(dirname "$0")/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
jobs=$(nproc)

echo "== Build and test"
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
# The soak runs once, in the sanitizer build below, which checks the same heap
# growth and leaks besides.
(cd "$MNEMORA_ROOT/build" && ctest --output-on-failure -j "$jobs" --timeout 300 -LE soak)

echo "== Build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
configure_and_build "${SANITIZE_BUILD[@]}"
(cd "$MNEMORA_ROOT/build-asan" && ctest --output-on-failure -j "$jobs" --timeout 600)

bash "$MNEMORA_ROOT/scripts/fuzz.sh"
echo "All tests passed."

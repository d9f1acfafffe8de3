#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs the whole test suite.
source "$(dirname "$0")/scripts/common.sh"
install_missing build server tests bench style tools web webtest
build -DQUELLORA_TESTS=ON -DQUELLORA_WERROR=ON
cd "$BUILD"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 600

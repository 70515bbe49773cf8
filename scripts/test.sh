#!/usr/bin/env bash
# The test command: installs what is missing, builds, starts a throwaway PostgreSQL server on
# loopback, and runs every test under Xvfb inside a private D-Bus session with an unlocked
# keyring and a private HOME. Stops everything it started on exit; non-zero on any failure.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/pg-common.sh"
source "$ROOT/scripts/scratch-env.sh"

bash "$ROOT/scripts/install-deps.sh"
scratch_build "$ROOT"

trap scratch_cleanup EXIT
scratch_start kobtest-run
export KOB_TESTDATA_DIR=${KOB_TESTDATA_DIR:-$(cd "$ROOT/../shared/testdata" 2>/dev/null && pwd || true)}
# OCR in the printout tests: one thread each, the test programs already run side by side.
export OMP_THREAD_LIMIT=1

# A D-Bus session with an unlocked keyring for the secret-service tests.
dbus-run-session -- bash -c '
  set -e
  eval "$(printf "kobtest\n" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  export GNOME_KEYRING_CONTROL
  ctest --test-dir "$1" --output-on-failure -j "$2" --timeout 900 ${KOB_CTEST_ARGS:-}
' _ "$BUILD" "$JOBS"

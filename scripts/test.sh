#!/usr/bin/env bash
# The test command: installs what is missing, builds, starts a throwaway PostgreSQL server on
# loopback, and runs every test under Xvfb inside a private D-Bus session with an unlocked
# keyring and a private HOME. Stops everything it started on exit; non-zero on any failure.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/pg-common.sh"

bash "$ROOT/scripts/install-deps.sh"

# The compiler cache lives outside the clone and outside the private HOME of the tests.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kobsql-ccache}
mkdir -p "$CCACHE_DIR"
BUILD=${KOB_BUILD_DIR:-$ROOT/build}
JOBS=${KOB_JOBS:-$(nproc)}
# Paths inside the clone are hashed relative to it, so other clones and worktrees share the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$BUILD" -j "$JOBS"

WORK=$(mktemp -d /tmp/kobtest-run-XXXXXX)
chmod 755 "$WORK"
PGDATA="$WORK/pgdata"
PGSOCK="$WORK/sock"
XVFB_PID=""
AS_PG=()
if [[ $(id -u) -eq 0 ]]; then AS_PG=(runuser -u postgres --); fi

cleanup() {
  set +e
  if [[ -f "$PGDATA/postmaster.pid" ]]; then
    "${AS_PG[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" -m immediate -w stop >/dev/null 2>&1
  fi
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

PGBIN=$(pg_bindir)
mkdir -p "$PGSOCK"
if [[ $(id -u) -eq 0 ]]; then chown postgres "$WORK" "$PGSOCK"; fi
PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
PWFILE="$WORK/pwfile"
echo "$PASSWORD" > "$PWFILE"
[[ $(id -u) -eq 0 ]] && chown postgres "$PWFILE"
"${AS_PG[@]}" "$PGBIN/initdb" -D "$PGDATA" --no-sync -U kobtest --pwfile="$PWFILE" \
  --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
PORT=$(free_port 55432)
for attempt in 1 2 3 4 5; do
  if "${AS_PG[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" -w -t 60 -l "$WORK/pg.log" \
      -o "-c listen_addresses=127.0.0.1 -p $PORT -k $PGSOCK -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null; then
    break
  fi
  [[ $attempt -eq 5 ]] && { cat "$WORK/pg.log"; exit 1; }
  PORT=$(free_port $((PORT + 1)))
done

export KOB_TEST_HOST=127.0.0.1 KOB_TEST_PORT=$PORT KOB_TEST_USER=kobtest KOB_TEST_PASSWORD=$PASSWORD
export KOB_TEST_SOCKET=$PGSOCK KOB_PG_BINDIR=$PGBIN
export KOB_TESTDATA_DIR=${KOB_TESTDATA_DIR:-$(cd "$ROOT/../shared/testdata" 2>/dev/null && pwd || true)}

# A display of our own: the server picks a free number and tells it on a pipe.
exec 5> "$WORK/display"
Xvfb -displayfd 5 -screen 0 1600x1200x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 5>&-
for _ in $(seq 100); do [[ -s "$WORK/display" ]] && break; sleep 0.1; done
DISP=$(head -n1 "$WORK/display")
[[ -n "$DISP" ]] || { cat "$WORK/xvfb.log"; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$DISP"

# A private HOME, and a D-Bus session with an unlocked keyring for the secret-service tests.
export HOME="$WORK/home"
mkdir -p "$HOME"
export XDG_RUNTIME_DIR="$WORK/xdg"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8
# OCR in the printout tests: one thread each, the test programs already run side by side.
export OMP_THREAD_LIMIT=1
export NO_AT_BRIDGE=1 GTK_A11Y=none

dbus-run-session -- bash -c '
  set -e
  eval "$(printf "kobtest\n" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  export GNOME_KEYRING_CONTROL
  ctest --test-dir "$1" --output-on-failure -j "$2" --timeout 900 ${KOB_CTEST_ARGS:-}
' _ "$BUILD" "$JOBS"

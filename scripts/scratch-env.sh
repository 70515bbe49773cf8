# Shared by the test and bench commands (sourced after pg-common.sh): the build into the clone's
# build folder, and a throwaway environment: a PostgreSQL server on loopback with a random
# password, a virtual display, a private HOME and runtime folder. scratch_cleanup stops
# everything it started and removes the work folder; the caller traps it on EXIT.
#
#   scratch_build ROOT            configure and build into $BUILD with the compiler cache
#   scratch_start                 server, display and environment (exports KOB_TEST_*, DISPLAY)
#   scratch_cleanup               stops the server and the display, removes $WORK

scratch_build() {
  local root=$1
  # The compiler cache lives outside the clone and outside the private HOME of the tests.
  export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kobsql-ccache}
  mkdir -p "$CCACHE_DIR"
  BUILD=${KOB_BUILD_DIR:-$root/build}
  JOBS=${KOB_JOBS:-$(nproc)}
  # Paths inside the clone are hashed relative to it, so other clones and worktrees share the cache.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  cmake -S "$root" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
  cmake --build "$BUILD" -j "$JOBS"
}

WORK=""
PGDATA=""
XVFB_PID=""
AS_PG=()
if [[ $(id -u) -eq 0 ]]; then AS_PG=(runuser -u postgres --); fi

scratch_cleanup() {
  set +e
  if [[ -n "$PGDATA" && -f "$PGDATA/postmaster.pid" ]]; then
    "${AS_PG[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" -m immediate -w stop >/dev/null 2>&1
  fi
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  [[ -n "$WORK" ]] && rm -rf "$WORK"
}

scratch_start() {
  local prefix=${1:-kobtest-run}
  WORK=$(mktemp -d "/tmp/$prefix-XXXXXX")
  chmod 755 "$WORK"
  PGDATA="$WORK/pgdata"
  PGSOCK="$WORK/sock"
  PGBIN=$(pg_bindir)
  mkdir -p "$PGSOCK"
  if [[ $(id -u) -eq 0 ]]; then chown postgres "$WORK" "$PGSOCK"; fi
  PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  local pwfile="$WORK/pwfile"
  echo "$PASSWORD" > "$pwfile"
  if [[ $(id -u) -eq 0 ]]; then chown postgres "$pwfile"; fi
  "${AS_PG[@]}" "$PGBIN/initdb" -D "$PGDATA" --no-sync -U kobtest --pwfile="$pwfile" \
    --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
  PORT=$(free_port 55432)
  local attempt
  for attempt in 1 2 3 4 5; do
    if "${AS_PG[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" -w -t 60 -l "$WORK/pg.log" \
        -o "-c listen_addresses=127.0.0.1 -p $PORT -k $PGSOCK -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200 ${KOB_PG_OPTIONS:-}" \
        start >/dev/null; then
      break
    fi
    [[ $attempt -eq 5 ]] && { cat "$WORK/pg.log"; exit 1; }
    PORT=$(free_port $((PORT + 1)))
  done

  export KOB_TEST_HOST=127.0.0.1 KOB_TEST_PORT=$PORT KOB_TEST_USER=kobtest KOB_TEST_PASSWORD=$PASSWORD
  export KOB_TEST_SOCKET=$PGSOCK KOB_PG_BINDIR=$PGBIN

  # A display of our own: the server picks a free number and tells it on a pipe.
  exec 5> "$WORK/display"
  Xvfb -displayfd 5 -screen 0 1600x1200x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec 5>&-
  for _ in $(seq 100); do [[ -s "$WORK/display" ]] && break; sleep 0.1; done
  local disp
  disp=$(head -n1 "$WORK/display")
  [[ -n "$disp" ]] || { cat "$WORK/xvfb.log"; echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$disp"

  # A private HOME and runtime folder.
  export HOME="$WORK/home"
  mkdir -p "$HOME"
  export XDG_RUNTIME_DIR="$WORK/xdg"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  export LC_ALL=C.UTF-8
  export NO_AT_BRIDGE=1 GTK_A11Y=none
}

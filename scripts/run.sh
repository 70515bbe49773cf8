#!/usr/bin/env bash
# The run command: installs what is missing, builds KobSQL and KobImg, and opens KobSQL on the
# user's own database. On first use it creates a private PostgreSQL cluster for this user (kept
# between runs), with the role "ridizev" and the database "zarn", reachable only through a socket
# folder of its own by this user (peer authentication, no TCP), and points the configuration at it
# when the user has none. Later runs reuse the same cluster and data.
#
#   bash scripts/run.sh          build both programs, start the server if needed, open KobSQL
#   bash scripts/run.sh --stop   stop the user's server
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/pg-common.sh"

ROLE=ridizev
DATABASE=zarn
ME=$(id -un)

# As root the server runs as the postgres user (initdb refuses root), in a folder it owns.
AS_PG=()
if [[ $(id -u) -eq 0 ]]; then
  AS_PG=(runuser -u postgres --)
fi

data_folder() {
  if [[ $(id -u) -eq 0 ]]; then
    local pghome
    pghome=$(getent passwd postgres | cut -d: -f6)
    echo "${pghome:-/var/lib/postgresql}/brenvik-$ME"
  else
    echo "${XDG_DATA_HOME:-$HOME/.local/share}/brenvik"
  fi
}

DATA=$(data_folder)
PGDATA="$DATA/pgdata"
SOCK="$DATA/socket"
LOG="$DATA/postgres.log"

if [[ "${1:-}" == "--stop" ]]; then
  PGBIN=$(pg_bindir)
  if [[ -f "$PGDATA/postmaster.pid" ]]; then
    "${AS_PG[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" -m fast -w stop
  else
    echo "The server of $DATA is not running."
  fi
  exit 0
fi

bash "$ROOT/scripts/install-deps.sh"
PGBIN=$(pg_bindir)

# Build as the test command does, the compiler cache outside the clone.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kobsql-ccache}
mkdir -p "$CCACHE_DIR"
BUILD=${KOB_BUILD_DIR:-$ROOT/build}
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
# Both programs: KobImg is started from the same build folder (build/bin/kobimg).
cmake --build "$BUILD" -j "${KOB_JOBS:-$(nproc)}" --target kobsql kobimg

# The cluster, created once.
make_cluster() {
  local owner=$ME
  mkdir -p "$DATA"
  chmod 700 "$DATA"
  if [[ $(id -u) -eq 0 ]]; then
    owner=postgres
    chown postgres: "$DATA"
  fi
  # A folder left by an initdb that did not finish is started afresh.
  rm -rf "$PGDATA"
  "${AS_PG[@]}" mkdir -m 700 -p "$SOCK"
  "${AS_PG[@]}" "$PGBIN/initdb" -D "$PGDATA" -U postgres -E UTF8 --locale=C.UTF-8 \
    --auth-local=peer --auth-host=reject >/dev/null
  # Only this folder's socket, only this user: the OS user may act as the role of the
  # program, and as the superuser for the set-up below.
  "${AS_PG[@]}" tee -a "$PGDATA/postgresql.conf" >/dev/null <<EOF
listen_addresses = ''
unix_socket_directories = '$SOCK'
unix_socket_permissions = 0700
EOF
  "${AS_PG[@]}" tee "$PGDATA/pg_hba.conf" >/dev/null <<EOF
# TYPE  DATABASE  USER  METHOD
local   all       all   peer map=brenvik
EOF
  "${AS_PG[@]}" tee -a "$PGDATA/pg_ident.conf" >/dev/null <<EOF
brenvik  $owner  postgres
brenvik  $ME  $ROLE
EOF
  echo "New PostgreSQL cluster in $PGDATA"
}

if [[ ! -f "$PGDATA/PG_VERSION" ]]; then
  make_cluster
fi

if ! "${AS_PG[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" status >/dev/null 2>&1; then
  "${AS_PG[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" -w -t 60 -l "$LOG" start >/dev/null || {
    tail -n 20 "$LOG" >&2
    exit 1
  }
fi

# The role and the database of the program, created when missing (the schema itself is made by
# KobSQL at its first start).
psql_admin() {
  "${AS_PG[@]}" "$PGBIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$SOCK" -U postgres -d postgres "$@"
}
if [[ -z $(psql_admin -tAc "SELECT 1 FROM pg_roles WHERE rolname = '$ROLE'") ]]; then
  psql_admin -c "CREATE ROLE $ROLE LOGIN"
fi
if [[ -z $(psql_admin -tAc "SELECT 1 FROM pg_database WHERE datname = '$DATABASE'") ]]; then
  psql_admin -c "CREATE DATABASE $DATABASE OWNER $ROLE ENCODING 'UTF8' TEMPLATE template0"
fi

# The configuration store of KobSQL: pointed at this cluster when the user has none.
CONFIG="$HOME/.Brenvik"
if [[ ! -e "$CONFIG" ]]; then
  (
    umask 077
    printf '[SQL]\nHost=%s\nUser=%s\nDatabase=%s\n' "$SOCK" "$ROLE" "$DATABASE" >"$CONFIG"
  )
  echo "Configuration $CONFIG points at $SOCK"
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display: KobSQL needs a graphical session (DISPLAY)." >&2
  exit 1
fi

# Without a language of the user's own the program itself chooses Italian (Switzerland).
exec "$BUILD/bin/kobsql" "$@"

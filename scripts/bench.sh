#!/usr/bin/env bash
# The bench command: builds as the test command does, starts its own throwaway PostgreSQL server
# and virtual display, creates a database whose tables the program's own start-up makes, fills it
# with the ten-year data set of ../shared/tools/seed_db.py, starts the program's start-up on it
# once more (as on an existing database), then runs every benchmark program build/bin/*_bench one
# after the other and prints their result lines under one header, tab-separated:
#
#   scenario  program_ms  floor_ms  ratio  peak_mb
#
#   bash scripts/bench.sh                    100,000 documents
#   bash scripts/bench.sh --documents 20000  a smaller database
#   bash scripts/bench.sh --only docpanel    only the programs whose name contains the word
#
# Progress and the programs' own remarks go to stderr. Non-zero when a step or a program fails.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/pg-common.sh"
source "$ROOT/scripts/scratch-env.sh"

DOCUMENTS=100000
ONLY=""
while (($#)); do
  case "$1" in
    --documents) DOCUMENTS=${2:?--documents needs a number}; shift 2 ;;
    --documents=*) DOCUMENTS=${1#*=}; shift ;;
    --only) ONLY=${2:?--only needs a word}; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
[[ "$DOCUMENTS" =~ ^[0-9]+$ ]] || { echo "--documents needs a number" >&2; exit 2; }
SEED="$ROOT/../shared/tools/seed_db.py"
[[ -f "$SEED" ]] || { echo "the seeder is missing: $SEED" >&2; exit 2; }

bash "$ROOT/scripts/install-deps.sh" >&2
scratch_build "$ROOT" >&2

trap scratch_cleanup EXIT
scratch_start kobbench-run
export KOB_BENCH_DB=kobbench

psql_admin() {
  PGPASSWORD=$KOB_TEST_PASSWORD psql -X -q -v ON_ERROR_STOP=1 -h "$KOB_TEST_HOST" \
    -p "$KOB_TEST_PORT" -U "$KOB_TEST_USER" -d postgres "$@"
}

echo "creating and filling $KOB_BENCH_DB with $DOCUMENTS documents" >&2
psql_admin -c "create database $KOB_BENCH_DB template template0 encoding 'UTF8'"
"$BUILD/bin/kob_benchsetup" >&2
PGHOST=$KOB_TEST_HOST PGPORT=$KOB_TEST_PORT PGUSER=$KOB_TEST_USER PGPASSWORD=$KOB_TEST_PASSWORD \
  PGDATABASE=$KOB_BENCH_DB python3 "$SEED" --documents "$DOCUMENTS" --no-baseline >&2
# The start-up on an existing database: what it adds to older schemas (indexes) is made here.
"$BUILD/bin/kob_benchsetup" >&2
psql_admin -d "$KOB_BENCH_DB" -c "vacuum analyze" >&2

printf 'scenario\tprogram_ms\tfloor_ms\tratio\tpeak_mb\n'
failed=0
for program in "$BUILD"/bin/*_bench; do
  [[ -x "$program" ]] || continue
  name=$(basename "$program")
  [[ -z "$ONLY" || "$name" == *"$ONLY"* ]] || continue
  # A program may copy the filled database: no session of anyone else may stay on it.
  psql_admin -t -c "select count(pg_terminate_backend(pid)) from pg_stat_activity
    where datname = '$KOB_BENCH_DB' and pid <> pg_backend_pid()" >/dev/null
  echo "running $name" >&2
  # Only result lines (five tab-separated fields) go to stdout; anything else to stderr.
  if ! "$program" | awk -F'\t' 'NF == 5 { print; fflush(); next } { print > "/dev/stderr" }'; then
    echo "$name failed" >&2
    failed=1
  fi
done
exit $failed

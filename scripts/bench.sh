#!/usr/bin/env bash
# The bench command: builds as the test command does, starts its own throwaway PostgreSQL server
# and virtual display, creates a database whose tables the program's own start-up makes, fills it
# with the data set of ../shared/tools/seed_db.py (thirty years of books unless told otherwise),
# starts the program's start-up on it once more (as on an existing database), then runs every benchmark program build/bin/*_bench one
# after the other and prints their result lines under one header, tab-separated:
#
#   scenario  program_ms  floor_ms  ratio  peak_mb
#
#   bash scripts/bench.sh                    100,000 documents over 30 years
#   bash scripts/bench.sh --documents 20000  a smaller database
#   bash scripts/bench.sh --years 10         the books of fewer years
#   bash scripts/bench.sh --only docpanel    only the programs whose name contains the word
#   bash scripts/bench.sh --keep DIR         keeps a dump of the filled database in DIR and, on a
#                                            later run with the same size, restores it in place
#                                            of seeding again
#
# Progress and the programs' own remarks go to stderr. Non-zero when a step or a program fails.

set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/pg-common.sh"
source "$ROOT/scripts/scratch-env.sh"

DOCUMENTS=100000
YEARS=30
ONLY=""
KEEP=""
while (($#)); do
  case "$1" in
    --documents) DOCUMENTS=${2:?--documents needs a number}; shift 2 ;;
    --documents=*) DOCUMENTS=${1#*=}; shift ;;
    --years) YEARS=${2:?--years needs a number}; shift 2 ;;
    --years=*) YEARS=${1#*=}; shift ;;
    --only) ONLY=${2:?--only needs a word}; shift 2 ;;
    --keep) KEEP=${2:?--keep needs a folder}; shift 2 ;;
    -h|--help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
[[ "$DOCUMENTS" =~ ^[0-9]+$ ]] || { echo "--documents needs a number" >&2; exit 2; }
[[ "$YEARS" =~ ^[0-9]+$ && "$YEARS" -gt 0 ]] || { echo "--years needs a number" >&2; exit 2; }
if [[ -n "$KEEP" ]]; then
  mkdir -p "$KEEP"
  KEEP=$(cd "$KEEP" && pwd)
fi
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

psql_admin -c "create database $KOB_BENCH_DB template template0 encoding 'UTF8'"
PG_ENV=(PGHOST="$KOB_TEST_HOST" PGPORT="$KOB_TEST_PORT" PGUSER="$KOB_TEST_USER"
  PGPASSWORD="$KOB_TEST_PASSWORD" PGDATABASE="$KOB_BENCH_DB")
# The dump is named by what the seeder was given and by the seeder itself: a changed seeder
# seeds again.
DUMP=""
if [[ -n "$KEEP" ]]; then
  seeder=$(sha256sum "$SEED" | cut -c1-12)
  DUMP="$KEEP/kobbench-$DOCUMENTS-$YEARS-$seeder.dump"
fi
if [[ -n "$DUMP" && -s "$DUMP" ]]; then
  echo "restoring $KOB_BENCH_DB from $DUMP" >&2
  env "${PG_ENV[@]}" "$PGBIN/pg_restore" --no-owner -d "$KOB_BENCH_DB" "$DUMP" >&2
else
  echo "creating and filling $KOB_BENCH_DB with $DOCUMENTS documents over $YEARS years" >&2
  "$BUILD/bin/kob_benchsetup" >&2
  env "${PG_ENV[@]}" python3 "$SEED" --documents "$DOCUMENTS" --years "$YEARS" --no-baseline >&2
  if [[ -n "$DUMP" ]]; then
    env "${PG_ENV[@]}" "$PGBIN/pg_dump" -Fc -f "$DUMP.part" "$KOB_BENCH_DB" >&2
    mv "$DUMP.part" "$DUMP"
  fi
fi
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

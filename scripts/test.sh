#!/usr/bin/env bash
# Builds and runs the test suite headless. With --sanitize, builds a separate tree
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs the suite there.
# The photo-database tests also run against a private PostgreSQL server that this
# script starts in a temporary folder and stops on the way out, whatever happens.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
args=()
"$root/scripts/setup.sh" --server
if [ "${1:-}" = "--sanitize" ]; then
  build="$root/build-sanitize"
  args=(-DKESTRIN_SANITIZE=ON)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  BUILD_TYPE=Debug "$root/scripts/build.sh" "$build" "${args[@]}"
else
  "$root/scripts/build.sh" "$build"
fi
"$root/scripts/check-layers.sh"
# A build leaves a gigabyte or more for the disk to write back; the end-to-end run
# starts once it is written, not while every flush of a file waits behind it.
sync

# PostgreSQL refuses to run as root, so a root run hands the server to nobody.
pg_bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
pg_dir="$(mktemp -d /tmp/kestrin-pg.XXXXXX)"
chmod 0755 "$pg_dir"
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  as_pg=(runuser -u nobody --)
  chown nobody "$pg_dir"
fi
stop_server() {
  if [ -f "$pg_dir/data/postmaster.pid" ]; then
    (cd "$pg_dir" && "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop) \
      >/dev/null 2>&1 || true
  fi
  rm -rf "$pg_dir"
}
trap stop_server EXIT

pg_pass="$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
printf '%s\n' "$pg_pass" >"$pg_dir/pwfile"
chmod 0644 "$pg_dir/pwfile"
(cd "$pg_dir" && "${as_pg[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -U kestrin -E UTF8 \
  --no-locale --auth-local=trust --auth-host=scram-sha-256 --pwfile="$pg_dir/pwfile") \
  >"$pg_dir/initdb.log" 2>&1 || { cat "$pg_dir/initdb.log"; exit 1; }
rm -f "$pg_dir/pwfile"

# A port nobody answers on; another server may still take it first, so a failed
# start tries the next candidate.
port=""
for _ in 1 2 3 4 5 6 7 8; do
  candidate=$((20000 + RANDOM % 20000))
  if (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then continue; fi
  # The tests stop and start the server through this, as the server's own user.
  cat >"$pg_dir/pgctl" <<CTL
#!/bin/sh
cd "$pg_dir" && exec ${as_pg[*]} "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 30 \
  -o "-c listen_addresses=127.0.0.1 -p $candidate -k $pg_dir" "\$@"
CTL
  chmod 0755 "$pg_dir/pgctl"
  if "$pg_dir/pgctl" start >/dev/null 2>&1; then port="$candidate"; break; fi
done
if [ -z "$port" ]; then
  echo "test.sh: could not start the private PostgreSQL server" >&2
  cat "$pg_dir/server.log" >&2 || true
  exit 1
fi
for _ in $(seq 1 60); do
  "$pg_bin/pg_isready" -q -h 127.0.0.1 -p "$port" && break
  sleep 0.5
done
"$pg_bin/pg_isready" -q -h 127.0.0.1 -p "$port"
(cd "$pg_dir" && "${as_pg[@]}" "$pg_bin/createdb" -h "$pg_dir" -p "$port" -U kestrin kestrin_test)
export KESTRIN_TEST_PGURI="postgresql://kestrin:$pg_pass@127.0.0.1:$port/kestrin_test"
export KESTRIN_TEST_PGCTL="$pg_dir/pgctl"

export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "${JOBS:-2}"

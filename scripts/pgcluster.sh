# A throwaway PostgreSQL cluster for the tests and benchmarks (sourced).
# pg_cluster_start: initdb in a temporary folder, a server listening on a
# Unix socket in that folder only (no TCP), run as an unprivileged user when
# called as root; exports PGHOST, PGPORT and PGUSER for libpq and stops the
# server and removes the folder when the calling shell exits, whatever the outcome.
# Its arguments go to the server after the suite's own settings, e.g.
# `pg_cluster_start -c max_locks_per_transaction=16` for a small lock table.

pg_cluster_start() {
  local bindir
  bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
  if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
    echo "pgcluster: the PostgreSQL server is not installed (scripts/deps installs it)" >&2
    return 1
  fi
  # In memory where there is room: every test copies and drops two databases,
  # some 20 MB of files each time, which a disk makes the suite wait for.
  local parent=/tmp
  if [ -d /dev/shm ] && [ "$(df -Pk /dev/shm 2>/dev/null | awk 'NR==2 {print $4}')" -gt 4194304 ] 2>/dev/null; then
    parent=/dev/shm
  fi
  PG_CLUSTER_DIR="$(mktemp -d "$parent/velko-pg.XXXXXX")"
  PG_CLUSTER_BIN="$bindir"
  PG_CLUSTER_AS=()
  if [ "$(id -u)" -eq 0 ]; then
    # The server refuses to run as root.
    local who=postgres
    id -u "$who" >/dev/null 2>&1 || who=nobody
    chown "$who" "$PG_CLUSTER_DIR"
    PG_CLUSTER_AS=(runuser -u "$who" --)
  fi
  trap pg_cluster_stop EXIT
  chmod 700 "$PG_CLUSTER_DIR"
  (cd / && "${PG_CLUSTER_AS[@]}" "$bindir/initdb" -D "$PG_CLUSTER_DIR/data" -U velko --auth=trust \
      --encoding=UTF8 --locale=C >"$PG_CLUSTER_DIR/initdb.log" 2>&1) || {
    cat "$PG_CLUSTER_DIR/initdb.log" >&2; return 1; }
  # Durability is of no use to a cluster thrown away after the run.
  (cd / && "${PG_CLUSTER_AS[@]}" "$bindir/pg_ctl" -D "$PG_CLUSTER_DIR/data" -l "$PG_CLUSTER_DIR/server.log" -w \
      -o "-c listen_addresses='' -k $PG_CLUSTER_DIR -p 5432 -c fsync=off -c synchronous_commit=off \
          -c full_page_writes=off -c max_connections=200 $*" start >/dev/null) || {
    cat "$PG_CLUSTER_DIR/server.log" >&2; return 1; }
  export PGHOST="$PG_CLUSTER_DIR" PGPORT=5432 PGUSER=velko
  unset PGPASSWORD PGDATABASE PGSERVICE
}

pg_cluster_stop() {
  [ -n "${PG_CLUSTER_DIR:-}" ] || return 0
  if [ -f "$PG_CLUSTER_DIR/data/postmaster.pid" ]; then
    (cd / && "${PG_CLUSTER_AS[@]}" "$PG_CLUSTER_BIN/pg_ctl" -D "$PG_CLUSTER_DIR/data" -m immediate stop \
        >/dev/null 2>&1) || true
  fi
  rm -rf "$PG_CLUSTER_DIR"
  PG_CLUSTER_DIR=""
}

#!/usr/bin/env bash
# Starts a throw-away PostgreSQL server for the tests on 127.0.0.1 and prints the environment
# the tests read (FRONTDESK_PG_*). Usage: eval "$(scripts/start-postgres.sh DIR)".
# Stop it with: pg_ctl -D DIR/data stop (scripts/test.sh does so on exit).
set -euo pipefail

root=${1:?folder for the server}
# The first free port from 55432 on, unless FRONTDESK_PG_PORT names one.
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=${FRONTDESK_PG_PORT:-}
if [ -z "$port" ]; then
    port=55432
    while port_in_use "$port"; do
        port=$((port + 1))
        [ "$port" -lt 55532 ] || { echo "no free port for PostgreSQL" >&2; exit 1; }
    done
fi
user=frontdesk
password=frontdesk-test
database=frontdesk_test

bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
mkdir -p "$root"

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        su postgres -s /bin/bash -c "$*"
    else
        bash -c "$*"
    fi
}

if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$root"
fi

pwfile="$root/superpw"
echo "$password" >"$pwfile"
[ "$(id -u)" -eq 0 ] && chown postgres "$pwfile"

as_owner "'$bin/initdb' -D '$root/data' -U postgres --pwfile='$pwfile' \
    --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8" >/dev/null
rm -f "$pwfile"
as_owner "'$bin/pg_ctl' -D '$root/data' -w -l '$root/server.log' \
    -o \"-p $port -k '$root' -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200\" start" >/dev/null

as_owner "'$bin/psql' -h '$root' -p $port -U postgres -v ON_ERROR_STOP=1 -q \
    -c \"CREATE ROLE $user LOGIN PASSWORD '$password'\" \
    -c \"CREATE DATABASE $database OWNER $user ENCODING 'UTF8'\"" >/dev/null

cat <<ENV
export FRONTDESK_PG_HOST=127.0.0.1
export FRONTDESK_PG_PORT=$port
export FRONTDESK_PG_USER=$user
export FRONTDESK_PG_PASSWORD=$password
export FRONTDESK_PG_DATABASE=$database
export FRONTDESK_PG_DIR=$root
ENV

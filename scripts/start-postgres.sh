#!/usr/bin/env bash
# Starts a throw-away PostgreSQL server for the tests on 127.0.0.1 and prints the environment
# the tests read (FRONTDESK_PG_*). Usage: eval "$(scripts/start-postgres.sh DIR)".
# Stop it with: scripts/stop-postgres.sh DIR (scripts/test.sh does so on exit).
set -euo pipefail

root=${1:?folder for the server}
# The first free port from 55432 (or FRONTDESK_PG_FIRST_PORT) on, unless FRONTDESK_PG_PORT names
# one. A port that looks free may still be held by a client socket (it lies in the ephemeral
# range), so a server that cannot bind tries the next one.
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
first_port=${FRONTDESK_PG_FIRST_PORT:-55432}
next_free_port() {
    local candidate=$1
    while port_in_use "$candidate"; do
        candidate=$((candidate + 1))
        [ "$candidate" -lt $((first_port + 100)) ] || { echo "no free port for PostgreSQL" >&2; exit 1; }
    done
    echo "$candidate"
}
fixed_port=${FRONTDESK_PG_PORT:-}
port=${fixed_port:-$(next_free_port "$first_port")}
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
    --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync" >/dev/null
rm -f "$pwfile"
start_server() {
    as_owner "'$bin/pg_ctl' -D '$root/data' -w -l '$root/server.log' \
        -o \"-p $port -k '$root' -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200\" start" >/dev/null
}
attempt=1
until start_server; do
    if [ -n "$fixed_port" ] || [ "$attempt" -ge 5 ]; then
        echo "PostgreSQL did not start; the end of its log:" >&2
        tail -n 5 "$root/server.log" >&2
        exit 1
    fi
    attempt=$((attempt + 1))
    port=$(next_free_port $((port + 1)))
done

as_owner "'$bin/psql' -h '$root' -p $port -U postgres -v ON_ERROR_STOP=1 -q \
    -c \"CREATE ROLE $user LOGIN PASSWORD '$password'\" \
    -c \"CREATE DATABASE $database OWNER $user ENCODING 'UTF8'\"" >/dev/null
# The trigram extension the substring index of 商品 uses, once for every schema the tests make
# (the owner of the database could add it too, but tests adding it at once would race).
as_owner "'$bin/psql' -h '$root' -p $port -U postgres -d $database -v ON_ERROR_STOP=1 -q \
    -c \"CREATE EXTENSION IF NOT EXISTS pg_trgm SCHEMA public\"" >/dev/null

cat <<ENV
export FRONTDESK_PG_HOST=127.0.0.1
export FRONTDESK_PG_PORT=$port
export FRONTDESK_PG_USER=$user
export FRONTDESK_PG_PASSWORD=$password
export FRONTDESK_PG_DATABASE=$database
export FRONTDESK_PG_DIR=$root
ENV

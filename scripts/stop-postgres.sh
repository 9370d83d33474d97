#!/usr/bin/env bash
# Stops the throw-away PostgreSQL server that scripts/start-postgres.sh started in DIR at once
# and removes DIR. Usage: scripts/stop-postgres.sh DIR
set -uo pipefail

root=${1:?folder of the server}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
if [ "$(id -u)" -eq 0 ]; then
    su postgres -s /bin/bash -c "'$bin/pg_ctl' -D '$root/data' -m immediate stop" >/dev/null 2>&1
else
    "$bin/pg_ctl" -D "$root/data" -m immediate stop >/dev/null 2>&1
fi
rm -rf "$root"
exit 0

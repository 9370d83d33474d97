#!/usr/bin/env bash
# The whole test run on a fresh Debian machine: install what is missing, build with warnings
# as errors, start PostgreSQL on 127.0.0.1, run every test on SQLite and on PostgreSQL.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=${FRONTDESK_BUILD_DIR:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRONTDESK_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

# The package made from this build installs and starts for a fresh user (needs root for apt-get).
if [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null; then
    scripts/check-package.sh "$build"
else
    echo "check-package: skipped, installing the package needs root or sudo"
fi

pgroot=$(mktemp -d /tmp/frontdesk-pg.XXXXXX)
scripts=$(pwd)/scripts
trap '"$scripts/stop-postgres.sh" "$pgroot"' EXIT
# Taken apart so that a server that does not start stops the run.
pgenv=$(scripts/start-postgres.sh "$pgroot")
eval "$pgenv"
# With a server up, the engine-parameterised tests must run on it rather than skip.
export FRONTDESK_REQUIRE_PG=1

cd "$build"
echo "Engine-parameterised tests: $(ctest -N | grep -c '/Sqlite ') on SQLite, $(ctest -N | grep -c '/Postgres ') on PostgreSQL"
ctest --output-on-failure -j "$(nproc)" "$@"

# Several tills on one database, a few of them killed on the way: every sale whole or cleanly
# refused, numbers and codes unique, stock and money exact (docs/decisions.md).
for engine in sqlite postgres; do
    program/frontdesk-stress --engine "$engine" --tills 4 --sales 25 --kills 3
done
# The same while the tills lose the server for a while: once stopped (pg_ctl, fast or immediate),
# once unanswering (their packets held in a proxy they connect through). docs/stress.md.
program/frontdesk-stress --engine postgres --tills 4 --sales 25 --kills 3 --outages 1
program/frontdesk-stress --engine postgres --tills 4 --sales 25 --kills 3 --blackhole

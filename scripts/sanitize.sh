#!/usr/bin/env bash
# Every test under AddressSanitizer (with leak checks) and UndefinedBehaviorSanitizer, on
# SQLite and on PostgreSQL: builds in a folder of its own outside the tree, starts a throw-away
# PostgreSQL on 127.0.0.1 and runs ctest. Leaks of third-party libraries (fontconfig, Qt's
# plugins, libpq...) are suppressed by scripts/lsan.supp; any other report fails its test.
#
#   scripts/sanitize.sh [CTEST ARGUMENTS...]     build folder: $FRONTDESK_SANITIZE_DIR,
#                                                 else /tmp/frontdesk-sanitize
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd)

scripts/install-deps.sh

build=${FRONTDESK_SANITIZE_DIR:-${TMPDIR:-/tmp}/frontdesk-sanitize}
case "$(realpath -m "$build")/" in
    "$source"/*) echo "sanitize.sh: the build folder must lie outside the tree" >&2; exit 1 ;;
esac

# The build runs programs of its own (the admin tool lays out the program folder), so the
# sanitizers' settings hold for it as well.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$source/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "${FRONTDESK_JOBS:-$(nproc)}"

pgroot=$(mktemp -d /tmp/frontdesk-pg.XXXXXX)
trap '"$source/scripts/stop-postgres.sh" "$pgroot"' EXIT
pgenv=$(scripts/start-postgres.sh "$pgroot")
eval "$pgenv"
export FRONTDESK_REQUIRE_PG=1

cd "$build"
ctest --output-on-failure -j "${FRONTDESK_JOBS:-$(nproc)}" "$@"

#!/usr/bin/env bash
# Installs the Debian packages the front desk builds, runs and tests with. Quiet and quick
# when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev
    libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql libgl-dev
    unixodbc unixodbc-dev odbc-postgresql libpq-dev libssl-dev
    googletest libgtest-dev
    postgresql postgresql-client
    qt6-qpa-plugins qt6-translations-l10n poppler-utils zbar-tools sqlite3 fonts-wqy-microhei xvfb xauth xdotool
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Tarvelo.
# Safe to run again: only missing packages are installed.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qtkeychain-qt6-dev qt6-translations-l10n
  libsqlite3-dev sqlite3
  libmariadb-dev unixodbc-dev unixodbc odbc-mariadb
  mariadb-server mariadb-client
  libcurl4-openssl-dev
  openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  gnome-keyring dbus dbus-daemon dbus-bin dbus-x11 libsecret-tools
  poppler-utils xvfb xauth at-spi2-core libxcb1-dev
  fonts-dejavu-core
  desktop-file-utils
  libxml2-utils
  clang-format git
)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

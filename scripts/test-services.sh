#!/usr/bin/env bash
# Starts or stops the private MariaDB server the tests use, on 127.0.0.1,
# with its own data folder, and writes an ODBC DSN for it.
#   test-services.sh start DIR   -> server running, DIR/env.sh to source
#   test-services.sh stop DIR
# TARVELO_TEST_MYSQL_POOL sets the server's buffer pool (64M unless set).
set -euo pipefail

cmd=${1:?start|stop}
dir=$(mkdir -p "${2:?folder}" && cd "$2" && pwd)
port=${TARVELO_TEST_MYSQL_PORT:-33306}
sock="$dir/mysqld.sock"
pidfile="$dir/mysqld.pid"

stop_server() {
  if [ -f "$pidfile" ]; then
    pid=$(cat "$pidfile")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$pidfile"
  fi
}

case "$cmd" in
stop)
  stop_server
  ;;
start)
  stop_server
  rm -rf "$dir/data" "$dir/tmp"
  # Temporary tables in a folder of its own: a server deletes every such
  # file in its folder when it starts, so a second private server (the tests
  # beside the benchmarks) would take a running query's tables away. The
  # install's own server too, or two installs at once fail each other.
  mkdir -p "$dir/data" "$dir/tmp"
  mariadb-install-db --no-defaults --datadir="$dir/data" --user="$(id -un)" \
    --auth-root-authentication-method=socket --skip-test-db --tmpdir="$dir/tmp" >"$dir/install.log" 2>&1
  mariadbd --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --socket="$sock" --port="$port" \
    --bind-address=127.0.0.1 --pid-file="$pidfile" --user="$(id -un)" \
    --character-set-server=latin1 --collation-server=latin1_german1_ci \
    --innodb-buffer-pool-size="${TARVELO_TEST_MYSQL_POOL:-64M}" --innodb-flush-log-at-trx-commit=2 --skip-log-bin \
    --log-error="$dir/mysqld.err" &
  for _ in $(seq 1 150); do
    mariadb-admin --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1 && break
    sleep 0.2
  done
  mariadb-admin --no-defaults --socket="$sock" -uroot ping >/dev/null
  mariadb --no-defaults --socket="$sock" -uroot <<SQL
CREATE USER IF NOT EXISTS 'trvtest'@'127.0.0.1' IDENTIFIED BY 'trvtest';
CREATE USER IF NOT EXISTS 'trvtest'@'localhost' IDENTIFIED BY 'trvtest';
GRANT ALL PRIVILEGES ON *.* TO 'trvtest'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO 'trvtest'@'localhost';
FLUSH PRIVILEGES;
SQL
  driver=$(dpkg -L odbc-mariadb 2>/dev/null | grep -m1 'libmaodbc.so$' || true)
  [ -n "$driver" ] || { echo "MariaDB ODBC driver not found" >&2; exit 1; }
  cat >"$dir/odbcinst.ini" <<INI
[MariaDB Test]
Description = MariaDB ODBC driver for the tests
Driver = $driver
INI
  cat >"$dir/odbc.ini" <<INI
[trvtest]
Driver = MariaDB Test
SERVER = 127.0.0.1
PORT = $port
CHARSET = latin1
INI
  cat >"$dir/env.sh" <<ENV
export TARVELO_TEST_MYSQL_HOST=127.0.0.1
export TARVELO_TEST_MYSQL_PORT=$port
export TARVELO_TEST_MYSQL_USER=trvtest
export TARVELO_TEST_MYSQL_PASSWORD=trvtest
export TARVELO_TEST_ODBC_DSN=trvtest
export ODBCSYSINI=$dir
export ODBCINI=$dir/odbc.ini
ENV
  echo "test MariaDB server on 127.0.0.1:$port"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac

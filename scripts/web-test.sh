#!/usr/bin/env bash
# Tests the browser playground: builds the native and the WebAssembly
# interpreter and the page (which installs the pinned npm packages), installs
# Chromium if it is missing, serves web/ on 127.0.0.1 and runs the Node tests
# (the module against the native binary on the end-to-end suite) and the
# browser tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=${KESTO_JOBS:-2}
cmake --preset release >/dev/null
cmake --build --preset release --target kesto -j "$jobs"
bash scripts/web-build.sh

if [[ ! -x /usr/bin/chromium ]]; then
  sudo=""
  [[ $(id -u) == 0 ]] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends chromium
fi

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
log=$(mktemp)
python3 -m http.server --bind 127.0.0.1 --directory web "$port" >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$log"' EXIT
url="http://127.0.0.1:$port/index.html"
# The tests start once the server answers, however long it takes to start;
# a server that dies on the way ends the run.
until python3 -c "import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=2)" "$url" 2>/dev/null; do
  kill -0 "$server" 2>/dev/null || { echo "the web server did not start:"; cat "$log"; exit 1; }
  sleep 0.1
done

cd web
KESTO_PLAYGROUND_URL=$url KESTO_NATIVE="$PWD/../build/release/kesto" node --test --test-reporter=spec test/

#!/usr/bin/env bash
# Builds the browser playground: kesto compiled to WebAssembly with Debian's
# emscripten into build/wasm, then kesto.js, kesto.wasm, the example menu
# (examples.json), the help panel's language guide (guide.html) and the editor bundled from the pinned npm packages
# (editor.bundle.js) put into web/, which is then a complete static site.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v emcmake >/dev/null; then
  sudo=""
  [[ $(id -u) == 0 ]] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends emscripten cmake ninja-build
fi

# Debian's emscripten finds its JavaScript optimizer's parser (acorn) there.
export NODE_PATH=/usr/share/nodejs
jobs=${KESTO_JOBS:-2}
emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTO_BUILD_TESTS=OFF >/dev/null
cmake --build build/wasm --target kesto_wasm -j "$jobs"
cp build/wasm/web/kesto.js build/wasm/web/kesto.wasm web/
node web/tools/make-examples.js examples web/examples.json
node web/tools/make-guide.js README.md web/guide.html

# The pinned packages of package-lock.json, installed again when it changed.
# playwright-core (for the tests) drives the system's Chromium and must never
# fetch one.
if [[ ! -f web/node_modules/.package-lock.json || web/package-lock.json -nt web/node_modules/.package-lock.json ]]; then
  (cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
(cd web && node_modules/.bin/esbuild editor/editor.js --bundle --format=iife --global-name=KestoEditor \
  --minify --log-level=warning --outfile=editor.bundle.js)

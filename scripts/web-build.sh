#!/usr/bin/env bash
# Builds the browser playground: kesto compiled to WebAssembly with Debian's
# emscripten into build/wasm, then kesto.js, kesto.wasm and the example menu
# (examples.json) copied into web/, which is then a complete static site.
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

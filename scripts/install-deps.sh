#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any is
# missing (needs root or sudo).
set -euo pipefail
# man-db, python3, dpkg-dev and lintian: the install, terminal and packaging
# tests; vim: the check of the editor grammars.
packages=(cmake ninja-build g++ libgtest-dev libgmp-dev libbenchmark-dev man-db python3 dpkg-dev lintian vim "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
sudo=""
[[ $(id -u) == 0 ]] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# The editor grammars parse and highlight number literals as kesto reads them.
set -u
command -v python3 > /dev/null || { echo "no python3 here; nothing to check"; exit 0; }
root=$(cd "$(dirname "$0")/../../.." && pwd)
python3 -m json.tool "$root/editors/textmate/drosk.tmLanguage.json" > /dev/null || exit 1
python3 -m json.tool "$root/editors/textmate/package.json" > /dev/null || exit 1
python3 "$(dirname "$0")/grammars.py"

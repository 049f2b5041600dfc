#!/usr/bin/env bash
# The editor grammars parse and highlight number literals as kesto reads them.
set -u
source "$(dirname "$0")/../needs.bash"
needs python3 "the editor grammars"
root=$(cd "$(dirname "$0")/../../.." && pwd)
python3 -m json.tool "$root/editors/textmate/drosk.tmLanguage.json" > /dev/null || exit 1
python3 -m json.tool "$root/editors/textmate/package.json" > /dev/null || exit 1
python3 "$(dirname "$0")/grammars.py"

#!/usr/bin/env bash
# On a terminal each line end is written at once; the rest when the run ends.
set -u
command -v python3 > /dev/null || { echo "no python3 here; nothing to check"; exit 0; }
python3 "$(dirname "$0")/terminal_output_flushed_per_line.py"

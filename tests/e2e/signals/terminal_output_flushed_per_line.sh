#!/usr/bin/env bash
# On a terminal each line end is written at once; the rest when the run ends.
set -u
source "$(dirname "$0")/../needs.bash"
needs python3 "output to a terminal"
python3 "$(dirname "$0")/terminal_output_flushed_per_line.py"

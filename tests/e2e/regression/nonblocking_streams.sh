#!/usr/bin/env bash
# Standard input and output that are pipes in non-blocking mode (a parent
# may leave O_NONBLOCK set on the descriptors it hands down): kesto must
# wait for them like for any pipe, not fail with "Resource temporarily
# unavailable". Setting the mode needs python3; without it there is nothing
# to check.
set -u
command -v python3 > /dev/null || { echo "no python3 here; nothing to check"; exit 0; }
python3 - "$KESTO" <<'PY'
import fcntl, os, subprocess, sys, time

kesto = sys.argv[1]
failed = False

def nonblocking(fd):
    fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)

# Output: 200000 characters into a pipe that is read only a second later.
r, w = os.pipe()
nonblocking(w)
p = subprocess.Popen([kesto], stdin=subprocess.PIPE, stdout=w, stderr=subprocess.PIPE)
os.close(w)
p.stdin.write(b"72!" * 200000 + b"$")
p.stdin.close()
time.sleep(1)
out = b""
while chunk := os.read(r, 1 << 16):
    out += chunk
p.wait()
err = p.stderr.read()
if p.returncode != 0 or out != b"H" * 200000 or err:
    print(f"non-blocking output: status {p.returncode}, {len(out)} bytes, standard error {err[:200]!r}")
    failed = True

# Input: the program arrives half a second after kesto starts.
r, w = os.pipe()
nonblocking(r)
p = subprocess.Popen([kesto], stdin=r, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
os.close(r)
time.sleep(0.5)
try:
    os.write(w, b"72!$\n")
except BrokenPipeError:
    pass
os.close(w)
out, err = p.communicate()
if p.returncode != 0 or out != b"H" or err:
    print(f"non-blocking input: status {p.returncode}, output {out[:50]!r}, standard error {err[:200]!r}")
    failed = True
sys.exit(1 if failed else 0)
PY

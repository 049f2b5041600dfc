#!/usr/bin/env bash
# Standard input and output that are pipes in non-blocking mode (a parent
# may leave O_NONBLOCK set on the descriptors it hands down): kesto must
# wait for them like for any pipe, not fail with "Resource temporarily
# unavailable". Setting the mode needs python3.
set -u
source "$(dirname "$0")/../needs.bash"
needs python3 "non-blocking streams"
python3 - "$KESTO" <<'PY'
import fcntl, os, subprocess, sys, termios, time

kesto = sys.argv[1]
failed = False
# A mark that does not come in ten minutes means a hung run.
PATIENCE = 600


def nonblocking(fd):
    fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)


def asleep(pid):
    """True while the run sleeps waiting for something; None once it ended."""
    with open(f"/proc/{pid}/stat") as stat:
        state = stat.read().rsplit(")", 1)[1].split()[0]
    return None if state == "Z" else state == "S"


def wait_until_asleep(p, also=lambda: True):
    # Polls for the mark; it is the run's state that is waited for, not time.
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        sleeping = asleep(p.pid)
        if sleeping is None or (sleeping and also()):
            return
        time.sleep(0.01)


def pending(fd):
    return fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0") != b"\0\0\0\0"


# Output: 200000 characters into a pipe that is read only once kesto waits
# for room: asleep with output in the pipe, since all else it needs (its
# program) is at hand.
r, w = os.pipe()
nonblocking(w)
p = subprocess.Popen([kesto], stdin=subprocess.PIPE, stdout=w, stderr=subprocess.PIPE)
os.close(w)
p.stdin.write(b"72!" * 200000 + b"$")
p.stdin.close()
wait_until_asleep(p, lambda: pending(r))
out = b""
while chunk := os.read(r, 1 << 16):
    out += chunk
p.wait()
err = p.stderr.read()
if p.returncode != 0 or out != b"H" * 200000 or err:
    print(f"non-blocking output: status {p.returncode}, {len(out)} bytes, standard error {err[:200]!r}")
    failed = True

# Input: the program arrives once kesto, finding the pipe empty, sleeps
# waiting for it.
r, w = os.pipe()
nonblocking(r)
p = subprocess.Popen([kesto], stdin=r, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
os.close(r)
wait_until_asleep(p)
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

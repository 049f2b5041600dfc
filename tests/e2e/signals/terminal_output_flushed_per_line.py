# Run by terminal_output_flushed_per_line.sh: kesto writes to a pseudo-terminal
# and a line printed before an endless loop shows up while the loop runs.
# The script waits for marks the run leaves (the line; processor time used in
# the loop), never for a time; a mark that does not come in ten minutes means
# a hung run.
import os, pty, select, signal, subprocess, sys, time

PATIENCE = 600


def cpu_ticks(pid):
    """Processor time the run has used, in clock ticks; None once it ended."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except FileNotFoundError:
        return None
    # After the name: state, then utime and stime as the 12th and 13th.
    return None if fields[0] == "Z" else int(fields[11]) + int(fields[12])


main, secondary = pty.openpty()
run = subprocess.Popen([os.environ["KESTO"]], stdin=subprocess.PIPE, stdout=secondary)
os.close(secondary)
run.stdin.write(b"72!105!10!33![*!]*!$")
run.stdin.close()
seen = b""
deadline = time.monotonic() + PATIENCE
while b"\n" not in seen and time.monotonic() < deadline and run.poll() is None:
    ready, _, _ = select.select([main], [], [], 0.5)
    if ready:
        seen += os.read(main, 100)
# The run is in its loop, with the "!" buffered, once it has used far more
# processor time than the two steps from the line end on take.
start = cpu_ticks(run.pid)
while start is not None and time.monotonic() < deadline:
    now = cpu_ticks(run.pid)
    if now is None or now - start >= 5:
        break
    time.sleep(0.01)
still_running = run.poll() is None
run.send_signal(signal.SIGINT)
status = run.wait()
if not seen.startswith(b"Hi\r\n"):
    sys.exit(f"the line did not reach the terminal while the loop ran: {seen!r}")
if not still_running or status != -signal.SIGINT:
    sys.exit(f"expected the loop to run until SIGINT, status {status}")
# The "!" after the line end is written when the signal ends the run.
rest = b""
while True:
    ready, _, _ = select.select([main], [], [], PATIENCE)
    if not ready:
        break
    try:
        chunk = os.read(main, 100)
    except OSError:
        break
    if not chunk:
        break
    rest += chunk
if (seen + rest)[4:] != b"!":
    sys.exit(f"after the line: {(seen + rest)[4:]!r}, expected '!'")

# Run by terminal_output_flushed_per_line.sh: kesto writes to a pseudo-terminal
# and a line printed before an endless loop shows up while the loop runs.
import os, pty, select, signal, subprocess, sys, time

main, secondary = pty.openpty()
run = subprocess.Popen([os.environ["KESTO"]], stdin=subprocess.PIPE, stdout=secondary)
os.close(secondary)
run.stdin.write(b"72!105!10!33![*!]*!$")
run.stdin.close()
seen = b""
deadline = time.monotonic() + 20
while b"\n" not in seen and time.monotonic() < deadline:
    ready, _, _ = select.select([main], [], [], 0.5)
    if ready:
        seen += os.read(main, 100)
# Time for the program to go from the line end on into its loop.
time.sleep(1)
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
    ready, _, _ = select.select([main], [], [], 2)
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

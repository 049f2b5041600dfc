# Run by grammars.sh. The editor grammars must tell the number literals that
# kesto accepts from those it rejects: a table of literals (each one whole,
# as the parser reads it) is checked against the TextMate grammar's regexes,
# against kesto itself, and, where vim is installed, against the Vim syntax.
import json, os, pathlib, re, subprocess, sys, tempfile

root = pathlib.Path(__file__).resolve().parents[3]
kesto = os.environ["KESTO"]

# literal -> accepted by the parser
LITERALS = {
    "0": True, "7": True, "10": True, "123": True, "00": True, "01": True, "09": True,
    "000": False, "001": False, "010": False, "0123": False,
    "-0": True, "-1": True, "-10": True, "-00": True, "-01": True,
    "-": False, "-001": False, "-010": False, "-/": False, "-/5": False,
    "2/3": True, "12/4": True, "-3/4": True, "0/5": True, "00/5": True, "-0/1": True,
    "1/01": True, "1/09": True, "1/10": True, "1/100": True,
    "1/": False, "1/0": False, "1/00": False, "5/000": False, "1/001": False, "1/010": False,
    "001/5": False, "-/0": False,
    "123456789012345678901234567890/98765432109876543210": True,
}

failures = []

for literal, accepted in LITERALS.items():
    run = subprocess.run([kesto], input=f"{literal}@$".encode(), capture_output=True)
    if (run.returncode == 0) != accepted:
        failures.append(f"table disagrees with kesto on {literal!r}: kesto status {run.returncode}")

grammar = json.loads((root / "editors/textmate/drosk.tmLanguage.json").read_text())
assert grammar["scopeName"] == "source.drosk" and "drk" in grammar["fileTypes"]
valid, invalid = (p["match"] for p in grammar["repository"]["number"]["patterns"])
for literal, accepted in LITERALS.items():
    m = re.match(valid, literal)
    if (m is not None and m.end() == len(literal)) != accepted:
        failures.append(f"TextMate number pattern {'rejects' if accepted else 'accepts'} {literal!r}")
    if not accepted and not re.fullmatch(invalid, literal):
        failures.append(f"TextMate error pattern does not cover {literal!r}")
# Inside a longer text the literal ends where the parser ends it.
for text, first in [("1/2/3", "1/2"), ("12-3", "12"), ("0x1F", "0"), ("5--3", "5")]:
    m = re.match(valid, text)
    if not m or m.group() != first:
        failures.append(f"TextMate number pattern on {text!r}: {m and m.group()!r}, expected {first!r}")

if subprocess.run(["sh", "-c", "command -v vim"], capture_output=True).returncode == 0:
    with tempfile.TemporaryDirectory() as work:
        program = pathlib.Path(work, "literals.drk")
        program.write_text("\n".join(LITERALS) + "\n")
        report = pathlib.Path(work, "names")
        script = pathlib.Path(work, "check.vim")
        script.write_text(f"""set nocompatible
set runtimepath^={root / 'editors/vim'}
syntax on
edit {program}
let out = []
for lnum in range(1, line('$'))
  call add(out, join(map(range(1, col([lnum, '$']) - 1), 'synIDattr(synID(lnum, v:val, 1), "name")'), ' '))
endfor
call writefile(out, '{report}')
qa!
""")
        subprocess.run(["vim", "-u", "NONE", "-i", "NONE", "-N", "-es", "-S", str(script)],
                       capture_output=True, timeout=60)
        lines = report.read_text().splitlines() if report.exists() else []
        if len(lines) != len(LITERALS):
            failures.append(f"vim reported {len(lines)} lines, expected {len(LITERALS)}")
        for (literal, accepted), names in zip(LITERALS.items(), lines):
            expected = "droskNumber" if accepted else "droskBadNumber"
            if set(names.split()) != {expected}:
                failures.append(f"Vim syntax on {literal!r}: {names}, expected {expected}")
elif os.environ.get("KESTO_REQUIRE_ALL_TESTS") == "1":
    failures.append("no vim here, and every check must run: the Vim syntax cannot be checked")
else:
    print("no vim here; the Vim syntax not checked")

if failures:
    sys.exit("\n".join(failures))

"""The text of an oracle data file (tests/support/oracle.h) and the command line every script
under tests/data/tools shares.

A script builds the whole text of each data file it owns: the comment lines (the source, the
formula, the units, then the provenance line naming the script), the "# columns:" line and the
named rows. Run with no argument it writes its files; with --check it writes nothing and fails
when a file differs from what it computes (numbers may differ by one unit in their last printed
digit, which another machine's floating point may give).
"""
import difflib
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))


def provenance(script, language="python3"):
    """The comment line that names the script which computed a file."""
    name = "tests/data/tools/" + script
    if language == "python3":
        return "Computed by %s (python3 %s)." % (name, name)
    return "Computed by %s." % name


def table(comments, columns, rows):
    """comments: comment lines without '# '; columns: the column names; rows: (name, [texts]).
    Names are left-aligned, numbers right-aligned, each column as wide as its widest entry."""
    lines = ["# " + c if c else "#" for c in comments]
    lines.append("# columns: " + " ".join(columns))
    width = max(len(name) for name, _ in rows)
    widths = [max(len(values[i]) for _, values in rows) for i in range(len(columns))]
    for name, values in rows:
        assert len(values) == len(columns), name
        cells = [v.rjust(w) for v, w in zip(values, widths)]
        lines.append(name.ljust(width) + "  " + " ".join(cells))
    return "\n".join(lines) + "\n"


def number(value, decimals):
    """value with a fixed number of decimals, without a negative zero."""
    text = "%.*f" % (decimals, value)
    if text.startswith("-") and float(text) == 0:
        text = text[1:]
    return text


def _same_token(a, b):
    if a == b:
        return True
    try:
        x, y = float(a), float(b)
    except ValueError:
        return False
    decimals = [len(t.split(".")[1]) if "." in t and "e" not in t.lower() else 0 for t in (a, b)]
    if decimals[0] != decimals[1]:
        return False
    return abs(x - y) <= 1.01 * 10 ** -decimals[0]


def same_text(stored, computed):
    """Equal line for line and word for word, numbers within one unit of their last digit."""
    lines_a, lines_b = stored.splitlines(), computed.splitlines()
    if len(lines_a) != len(lines_b):
        return False
    for la, lb in zip(lines_a, lines_b):
        ta, tb = la.split(), lb.split()
        if len(ta) != len(tb) or not all(_same_token(x, y) for x, y in zip(ta, tb)):
            return False
    return True


def run(files):
    """files: {path relative to the source root: text}."""
    check = "--check" in sys.argv[1:]
    failed = False
    for relative, text in files.items():
        path = os.path.join(ROOT, relative)
        if not check:
            with open(path, "w", encoding="utf-8", newline="\n") as out:
                out.write(text)
            print("wrote " + relative)
            continue
        try:
            with open(path, encoding="utf-8") as f:
                stored = f.read()
        except OSError as e:
            print("%s: %s" % (relative, e))
            failed = True
            continue
        if not same_text(stored, text):
            failed = True
            print("%s differs from what %s computes:" % (relative, os.path.basename(sys.argv[0])))
            sys.stdout.writelines(difflib.unified_diff(stored.splitlines(True), text.splitlines(True),
                                                       "stored", "computed"))
    sys.exit(1 if failed else 0)

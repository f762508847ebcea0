"""The comparison of the model's screen with a transcript or with the
program's screen, and the re-derivation of the transcripts in
tests/sessions/.

A screen agrees when it has the same lines, with the same open last line,
and every line is the model's byte for byte, except:
- a line the model marks as the program's own text whose wording no description
  gives and no transcript shows (any line of the program stands there);
- the CPU-time field of the numerical prognosis, which holds any F9.6 value;
- with banner_from_build, the three build lines of the banner, whose
  wording belongs to the build.
"""

from __future__ import annotations

import os
import re

from .prognoses import CPU_FIELD
from .replay import load_root, replay

HERE = os.path.dirname(os.path.abspath(__file__))
SESSIONS = os.path.normpath(os.path.join(HERE, "..", "..", "sessions"))
BANNER_VERSION = "            VUNO Version 3_10       02/2026"
F96 = r" *-?\d*\.\d{6}|\*{9}"


def read(path):
    with open(path, encoding="latin-1", newline="") as fh:
        return fh.read()


def split_screen(text):
    """The lines of a screen text and whether its last line is open."""
    lines = text.split("\n")
    open_end = lines[-1] != ""
    if not open_end:
        lines.pop()
    return lines, open_end


def line_agrees(model_text, flag, actual):
    if model_text == actual or flag is None:
        return True
    if CPU_FIELD in model_text:
        head, tail = model_text.split(CPU_FIELD, 1)
        return re.fullmatch(re.escape(head) + "(" + F96 + ")" + re.escape(tail), actual) is not None
    return False


def screens_agree(model_lines, model_open, actual_text, banner_from_build=False, limit=5):
    """The disagreements (at most `limit`) between the model's screen lines
    [(text, flag)], whose last line is open when model_open, and a screen
    text."""
    actual, actual_open = split_screen(actual_text)
    model = list(model_lines)
    problems = []
    build = set()
    if banner_from_build:
        for k, (text, _) in enumerate(model):
            if text.startswith(BANNER_VERSION):
                build.update((k, k + 1, k + 2))
    for k in range(max(len(model), len(actual))):
        m = model[k] if k < len(model) else None
        a = actual[k] if k < len(actual) else None
        if m is None or a is None:
            problems.append("screen line %d\n      model:   %r\n      program: %r" % (k + 1, m and m[0], a))
            return problems
        if k in build:
            if k == min(build) and not a.startswith(BANNER_VERSION):
                problems.append("screen line %d: no banner line: %r" % (k + 1, a))
            continue
        if not line_agrees(m[0], m[1], a):
            problems.append("screen line %d\n      model:   %r\n      program: %r" % (k + 1, m[0], a))
            if len(problems) >= limit:
                return problems
    if not problems and model_open != actual_open:
        problems.append("the last screen line is %s in the model, %s in the program"
                        % ("open" if model_open else "ended", "open" if actual_open else "ended"))
    return problems


def session_names():
    return sorted(f[:-3] for f in os.listdir(SESSIONS) if f.endswith(".in"))


def check_transcript(name):
    """Re-derives one transcript: (problems, derived lines, notes)."""
    typed = read(os.path.join(SESSIONS, name + ".in"))
    root_dir = os.path.join(SESSIONS, name + ".root")
    r = replay(typed, load_root(root_dir if os.path.isdir(root_dir) else None))
    problems = []
    if r.gap:
        problems.append("the model stopped: %s" % r.gap)
    expected = read(os.path.join(SESSIONS, name + ".out"))
    problems += screens_agree(r.screen_lines, r.model.con.cur != "", expected)
    prot_path = os.path.join(SESSIONS, name + ".prot")
    if os.path.exists(prot_path):
        want = read(prot_path)
        if r.protocol != want:
            a, b = r.protocol.split("\n"), want.split("\n")
            for j in range(max(len(a), len(b))):
                x = a[j] if j < len(a) else None
                y = b[j] if j < len(b) else None
                if x != y:
                    problems.append("protocol line %d\n      model:      %r\n      transcript: %r" % (j + 1, x, y))
                    break
    derived = sum(1 for _, flag in r.screen_lines if flag)
    return problems, derived, r.notes

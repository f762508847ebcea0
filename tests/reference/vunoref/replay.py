"""Replays typed lines through the reference model."""

from __future__ import annotations

import os
from dataclasses import dataclass, field

from .common import ModelGap
from .console import Console, split_lines
from .model import TEST_BUILD, Root, Vuno


@dataclass
class Replay:
    screen_lines: list  # (text, derived) per screen line
    protocol: str
    files: dict
    gap: str | None = None  # why the model stopped deriving, if it did
    notes: list = field(default_factory=list)
    read_log: list = field(default_factory=list)
    written: dict = field(default_factory=dict)  # state files written by "F"
    model: object = None

    @property
    def screen(self) -> str:
        return "".join(t + "\n" for t, _ in self.screen_lines)


def load_root(folder: str | None, prot: bool = True) -> Root:
    """The VUNO root of a transcript: the files of its PROT folder."""
    files = {}
    if folder and os.path.isdir(os.path.join(folder, "PROT")):
        pdir = os.path.join(folder, "PROT")
        for name in os.listdir(pdir):
            with open(os.path.join(pdir, name), encoding="latin-1", newline="") as fh:
                files[name] = fh.read()
    return Root(prot=prot, files=files)


def replay(typed, root: Root | None = None, typist=None, build=TEST_BUILD) -> Replay:
    if isinstance(typed, str):
        typed = split_lines(typed)
    con = Console(typed, typist=typist)
    v = Vuno(con, root or Root(), build=build)
    if hasattr(typist, "bind"):
        typist.bind(v)  # a generator that answers from the model's state
    gap = None
    try:
        v.run()
    except (ModelGap, ArithmeticError, ValueError) as e:
        gap = "%s: %s" % (type(e).__name__, e)
        # the line being built when the model stopped is not derived
        con.cur_derived = False
    lines = con.screen_lines()
    written = {name: v.root.files[name] for name in sorted(v.written)}
    return Replay(lines, v.protocol, v.root.files, gap, v.notes, con.read_log, written, v)

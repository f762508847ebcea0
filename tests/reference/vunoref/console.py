"""The text window of a piped run: output lines, "$" prompts and one typed
line per read, each line read echoed behind its prompt (a control character
in it shown in caret form, as a terminal echoes it).

Every output piece carries a flag: True when it holds a number the model
computed (a derived value), False for fixed texts, prompts and echoes, None
for a message that is the program's own and whose wording the model does not
know (any line of the program stands for it). A screen line is derived when
any of its pieces is.
"""

from __future__ import annotations

from collections import deque

from .fields import caret


class InputEnded(Exception):
    """The typed lines have run out: the run ends as if "Q" had been typed."""


class Console:
    def __init__(self, typed=(), typist=None):
        """typed: the lines of the .in file. typist: instead, a function
        typist(kind, console) that returns the next line or None at the end;
        it lets a generator answer each request as it comes."""
        self.typed = deque(typed)
        self.typist = typist
        self.lines: list[tuple[str, bool]] = []
        self.cur = ""
        self.cur_derived = False
        self.open = False
        self.read_log: list[str] = []

    def _end(self):
        self.lines.append((self.cur, self.cur_derived))
        self.cur = ""
        self.cur_derived = False

    def put(self, text: str, derived: bool = False):
        self.cur += text
        self.cur_derived = self.cur_derived or derived

    def line(self, text: str = "", derived: bool = False):
        self.put(text, derived)
        self._end()
        self.open = False

    def prompt(self, text: str, derived: bool = False):
        self.put(text, derived)
        self.open = True

    def read(self, kind: str = "field") -> str:
        if self.typist is not None:
            s = self.typist(kind, self)
        else:
            s = self.typed.popleft() if self.typed else None
        if s is None:
            raise InputEnded()
        self.read_log.append(s)
        self.put(caret(s))
        self._end()
        self.open = False
        return s

    def close_open_line(self):
        if self.open:
            self._end()
            self.open = False

    def screen(self) -> str:
        return "".join(t + "\n" for t, _ in self.lines) + self.cur

    def screen_lines(self) -> list[tuple[str, bool]]:
        out = list(self.lines)
        if self.cur:
            out.append((self.cur, self.cur_derived))
        return out


def split_lines(text: str) -> list[str]:
    """Typed lines: LF or CRLF ends, the last line with or without its end."""
    if text == "":
        return []
    parts = text.split("\n")
    if parts[-1] == "":
        parts.pop()
    return [p[:-1] if p.endswith("\r") else p for p in parts]

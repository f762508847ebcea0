#!/usr/bin/env python3
"""Writes cmake/start_order.ld.in: the objects whose code a run executes at
its start and in the scripted dive of bench/startup.py, in the order a run
first reaches them. The libm archive is named by a placeholder, which the
build replaces by the archive its linker opens (libm-2.36.a with glibc
2.36), so that the order still finds libm's code with another version.

The linker places their code together ahead of the rest, so that a run
touches a few neighbouring pages of code instead of pages spread over the
whole program; each page fault of a start costs about as much as the whole
calculation of a command. The order changes where code lies, never what it
does: an object missing from the list, or named in it but no longer linked,
only moves code.

Runs the program of a static build under valgrind (lackey, every executed
instruction), maps the addresses to the objects through a link map, and
writes the list. Code that runs only outside valgrind (the C library's set-up
of the kernel's vDSO, which valgrind does not give a program) is found from
the page faults of real runs (perf): each object whose code still faults
outside the placed code joins the list, until none does. Run it again after
larger changes of the start path:

    python3 bench/start_order.py [--build build-bench]
                                 [--input tests/sessions/dive_air_30m_ascent_to_9m.in]
"""

import argparse
import bisect
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = HERE / "cmake" / "start_order.ld.in"
# The libm archive as the linker names it (libm.a, or the versioned archive
# that glibc's libm.a links in), and its placeholder in the written order.
LIBM_ARCHIVE = re.compile(r"^libm(-[0-9.]+)?\.a$")
LIBM_PLACEHOLDER = "@VUNO_LIBM_ARCHIVE@"

HEADER = """\
/* The code a run executes at its start and in a usual dive, object by
   object in the order a run first reaches it, placed together ahead of the
   rest of the program's code: the start then touches a few neighbouring
   pages instead of pages spread over the whole program. Layout only: an
   object missing here, or named here but not linked, only moves code.
   Written by bench/start_order.py; the cold parts (.text.unlikely) stay
   with the rest. The build writes it into its folder as start_order.ld,
   with the name under which the linker opens the libm archive in place
   of the placeholder (cmake/static_start.cmake). */
SECTIONS
{
  .text.start :
  {
"""

FOOTER = """\
  }
}
INSERT BEFORE .text;
"""


def link_with_map(build, work, order=None):
    """Links the program again, as the build does, with a link map; with
    `order`, a list of objects, placed by that list instead of the build's."""
    command = shlex.split((build / "CMakeFiles" / "vuno.dir" / "link.txt").read_text())
    command = [c for c in command if not (c.startswith("-Wl,-T,") and c.endswith("start_order.ld"))]
    if order is not None:
        script = os.path.join(work, "start_order.ld")
        pathlib.Path(script).write_text(script_text(order))
        command.append(f"-Wl,-T,{script}")
    out = command.index("-o")
    program = os.path.join(work, "vuno")
    command[out + 1] = program
    command.append(f"-Wl,-Map={os.path.join(work, 'vuno.map')}")
    subprocess.run(command, cwd=build, check=True)
    return program, os.path.join(work, "vuno.map")


def script_text(objects, placeholder=False):
    """The linker script placing `objects`; with `placeholder`, the form
    written to OUTPUT, whose libm archive the build fills in."""
    return HEADER + "".join(f"    {pattern(obj, placeholder)}(.text .text.[!u]*)\n" for obj in objects) + FOOTER


def input_sections(map_file):
    """(start, size, output section, object) of every input section of code."""
    lines = pathlib.Path(map_file).read_text(errors="replace").splitlines()
    body = lines[next(i for i, l in enumerate(lines) if l.startswith("Linker script and memory map")):]
    sections = []
    output = None
    for k, line in enumerate(body):
        m = re.match(r"^(\.\S+)", line)
        if m:
            output = m.group(1)
            continue
        m = re.match(r"^ (\.\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if not m and re.match(r"^ \.\S+\s*$", line) and k + 1 < len(body):
            m = re.match(r"^ (\.\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$",
                         line + " " + body[k + 1].strip())
        if m and output in (".text", ".text.start"):
            size = int(m.group(3), 16)
            if size:
                sections.append((int(m.group(2), 16), size, m.group(1), m.group(4).strip(), output))
    sections.sort()
    return sections


def entry_point(program):
    header = subprocess.run(["readelf", "-h", program], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"Entry point address:\s+0x([0-9a-f]+)", header).group(1), 16)


def fresh_root(work):
    """The environment of a run with a VUNO root of its own."""
    root = os.path.join(work, "VUNO")
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(os.path.join(root, "PROT"))
    os.makedirs(os.path.join(root, "LIB"))
    return dict(os.environ, VUNO_HOME=root)


def executed_addresses(program, data, work):
    """The addresses of the executed instructions, in the order first reached."""
    env = fresh_root(work)
    log = os.path.join(work, "lackey.txt")
    subprocess.run(["valgrind", "--tool=lackey", "--trace-mem=yes", f"--log-file={log}", program], input=data,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=False)
    seen = set()
    order = []
    with open(log, errors="replace") as f:
        for line in f:
            if line.startswith("I "):
                a = int(line[3:].split(",")[0], 16)
                if a not in seen:
                    seen.add(a)
                    order.append(a)
    return order


def faulting_code(program, data, work, runs=5):
    """The addresses of instructions whose fetch took a page fault, over a
    few real runs (program offsets, with the program's load address)."""
    found = []
    for _ in range(runs):
        env = fresh_root(work)
        record = os.path.join(work, "faults.data")
        subprocess.run(["perf", "record", "-q", "-o", record, "-e", "page-faults", "-c", "1", "-d", program],
                       input=data, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=False)
        out = subprocess.run(["perf", "script", "-i", record, "--show-mmap-events", "-F", "ip,addr"],
                             capture_output=True, text=True, check=False).stdout
        base = None
        for line in out.splitlines():
            # The mapping of the program's first page gives its load address.
            m = re.search(r"\[0x([0-9a-f]+)\(0x[0-9a-f]+\) @ 0 .*\]: r\S* (\S+)$", line)
            if m and m.group(2).startswith("/") and os.path.samefile(m.group(2), program):
                base = int(m.group(1), 16)
                continue
            fields = line.split()
            if base is not None and len(fields) == 2 and not line.startswith("PERF_RECORD"):
                addr, ip = int(fields[0], 16), int(fields[1], 16)
                if addr == ip:
                    found.append(addr - base)
    return found


def pattern(obj, placeholder=False):
    """The linker script's name of an object: archive:member, or the file;
    with `placeholder`, libm's archive by its placeholder."""
    m = re.match(r"^(.*/)?([^/()]+\.a)\(([^)]+)\)$", obj)
    if m:
        archive = LIBM_PLACEHOLDER if placeholder and LIBM_ARCHIVE.match(m.group(2)) else m.group(2)
        return f"*{archive}:{m.group(3)}"
    return "*/" + obj.split("/")[-1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(HERE / "build-bench"))
    parser.add_argument("--input", default=str(HERE / "tests" / "sessions" / "dive_air_30m_ascent_to_9m.in"))
    args = parser.parse_args()
    if shutil.which("valgrind") is None:
        sys.exit("start_order.py: valgrind is not installed")
    build = pathlib.Path(args.build).resolve()
    data = pathlib.Path(args.input).read_bytes()

    work = tempfile.mkdtemp(prefix="vuno-start-order-")
    try:
        program, map_file = link_with_map(build, work)
        sections = input_sections(map_file)
        order = executed_addresses(program, data, work)
        if not order:
            sys.exit("start_order.py: the program ran no instruction under valgrind")
        base = order[0] - entry_point(program)
        objects = objects_of([a - base for a in order], sections)
        if shutil.which("perf") is None:
            print("start_order.py: perf is not installed; the code valgrind does not run is not placed")
        else:
            for _ in range(10):
                program, map_file = link_with_map(build, work, objects)
                sections = input_sections(map_file)
                more = [o for o in objects_of(faulting_code(program, data, work), sections, ".text")
                        if o not in objects]
                if not more:
                    break
                objects += more
    finally:
        shutil.rmtree(work, ignore_errors=True)

    OUTPUT.write_text(script_text(objects, placeholder=True))
    print(f"start_order.py: {len(objects)} objects written to {OUTPUT.relative_to(HERE)}")


def objects_of(offsets, sections, output=None):
    """The objects holding code at the offsets, in the order of the offsets;
    only those of `output` when given (code not yet placed)."""
    starts = [s[0] for s in sections]
    objects = []
    for offset in offsets:
        k = bisect.bisect_right(starts, offset) - 1
        if k < 0 or offset >= sections[k][0] + sections[k][1]:
            continue
        if sections[k][2].startswith(".text.unlikely") or (output is not None and sections[k][4] != output):
            continue
        if sections[k][3] not in objects:
            objects.append(sections[k][3])
    return objects


if __name__ == "__main__":
    main()

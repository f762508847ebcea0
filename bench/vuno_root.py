"""A fresh VUNO root for the scripts that run the built program: a folder
of its own with PROT and LIB, as the README's set-up makes them."""

import os
import tempfile


def fresh_root(prefix):
    """Makes the folder; returns (top, env): the folder to remove afterwards,
    and the environment with VUNO_HOME at the root inside it."""
    top = tempfile.mkdtemp(prefix=prefix)
    root = os.path.join(top, "VUNO")
    os.makedirs(os.path.join(root, "PROT"))
    os.makedirs(os.path.join(root, "LIB"))
    env = dict(os.environ)
    env["VUNO_HOME"] = root
    return top, env

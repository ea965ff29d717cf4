"""Starts Orca (the arguments are Orca's) for one private session:
- its debug file is written line by line, so that the speech can be read while Orca runs (Orca
  opens that file with full buffering);
- an Orca of another session of the same user (another run of this set) is no reason to stop:
  Orca looks for one by process name alone, while each run has a bus of its own."""

import builtins
import runpy
import shutil
import sys

_open = builtins.open
_debug_file = sys.argv[sys.argv.index("--debug-file") + 1]


def _open_line_buffered(file, mode="r", buffering=-1, *args, **kwargs):
    if file == _debug_file and "w" in mode:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = _open_line_buffered
sys.argv[0] = shutil.which("orca")
main = runpy.run_path(sys.argv[0], run_name="orca_launcher")["main"]
main.__globals__["otherOrcas"] = lambda: []
sys.exit(main())

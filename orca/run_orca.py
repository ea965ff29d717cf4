#!/usr/bin/env python3
"""Drives the program with keys under the Orca screen reader and checks what Orca says.

Usage: orca/run_orca.py [--program PATH] [--logs DIR] [-k TEXT] [CASE_FILE...]

Without case files every orca/cases/*.cases runs; -k keeps the cases whose name holds TEXT.
The run has a private X display (Xvfb with openbox), a private session bus with the
accessibility bus, a temporary HOME with Orca's and speech-dispatcher's settings (the dummy
speech module: nothing is heard), and Orca with its debug output in LOGS/orca-debug.log, whose
"SPEECH OUTPUT" lines are what it said. Each case starts the program anew; its output goes to
LOGS/<case number>.out.
"""

from __future__ import annotations

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orca_cases  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
INNER = "VELORNA_ORCA_INNER"

START_TIMEOUT = 90  # the program's first start builds the web engine's caches
SAY_TIMEOUT = 12
QUIET_SETTLE = 3
KEY_GAP = 0.4

SPEECHD_CONF = """AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
DefaultLanguage "en"
"""


def parse_args() -> argparse.Namespace:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=os.path.join(REPO, "build", "velorna"))
    parser.add_argument("--logs", default=os.path.join(REPO, "build", "orca"))
    parser.add_argument("-k", dest="pattern", default="")
    parser.add_argument("files", nargs="*")
    return parser.parse_args()


def need(*programs: str) -> None:
    missing = [name for name in programs if not shutil.which(name)]
    if missing:
        sys.exit("Не найдены программы: " + ", ".join(missing) + " (scripts/deps.sh orca)")


def outer(args: argparse.Namespace) -> int:
    """Lays out HOME and the display, then runs the cases on a private session bus."""
    need("Xvfb", "openbox", "xdotool", "dbus-run-session", "orca", "speech-dispatcher")
    os.makedirs(args.logs, exist_ok=True)
    home = tempfile.mkdtemp(prefix="velorna-orca-")
    env = dict(os.environ)
    for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                 "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY",
                 "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "SESSION_MANAGER"):
        env.pop(name, None)
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    os.makedirs(os.path.join(home, ".config", "speech-dispatcher"))
    os.makedirs(os.path.join(home, "orca"))
    with open(os.path.join(home, ".config", "speech-dispatcher", "speechd.conf"), "w") as conf:
        conf.write(SPEECHD_CONF)
    env.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), GSETTINGS_BACKEND="memory",
               LANG="C.UTF-8", LC_ALL="C.UTF-8", NO_AT_BRIDGE="0")
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        display = pipe.readline().strip()
    if not display:
        sys.exit("Xvfb не запустился")
    env["DISPLAY"] = ":" + display
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    env[INNER] = "1"
    try:
        return subprocess.call(["dbus-run-session", "--", sys.executable, *sys.argv], env=env,
                               stderr=open(os.path.join(args.logs, "session.err"), "w"))
    finally:
        wm.terminate()
        xvfb.terminate()
        wm.wait()
        xvfb.wait()
        shutil.rmtree(home, ignore_errors=True)


def orca_interpreter() -> str:
    """The Python that Orca's script names: the one with Orca's modules."""
    with open(shutil.which("orca"), encoding="utf-8") as script:
        first = script.readline()
    return first[2:].split()[0] if first.startswith("#!") else "python3"


class Orca:
    def __init__(self, logs: str) -> None:
        self.log = os.path.join(logs, "orca-debug.log")
        if os.path.exists(self.log):
            os.remove(self.log)
        a11y = ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                "/org/a11y/bus", "org.freedesktop.DBus.Properties."]
        # The first call starts the accessibility bus; the status then says what a desktop
        # with a screen reader says.
        subprocess.run(a11y[:-1] + [a11y[-1] + "Get", "string:org.a11y.Status",
                                    "string:IsEnabled"], check=True, stdout=subprocess.DEVNULL)
        for prop in ("IsEnabled", "ScreenReaderEnabled"):
            subprocess.run(a11y[:-1] + [a11y[-1] + "Set", "string:org.a11y.Status",
                                        "string:" + prop, "variant:boolean:true"], check=True,
                           stdout=subprocess.DEVNULL)
        prefs = os.path.join(os.environ["HOME"], "orca")
        self.process = subprocess.Popen(
            [orca_interpreter(), os.path.join(HERE, "orca_line_buffered.py"), "--disable", "braille", "--user-prefs", prefs, "--debug-file", self.log],
            stdout=open(os.path.join(logs, "orca.out"), "w"), stderr=subprocess.STDOUT)
        if not self.wait_for(lambda text: "Startup complete" in text, 60):
            raise SystemExit("Orca не запустилась: " + self.log)

    def text(self) -> str:
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def spoken(self) -> list[str]:
        return orca_cases.speech_lines(self.text())

    def wait_for(self, done, timeout: float) -> bool:
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if done(self.text()):
                return True
            if self.process.poll() is not None:
                return False
            time.sleep(0.2)
        return False

    def stop(self) -> None:
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def send_keys(keys: list[str]) -> None:
    for key in keys:
        if key.startswith("pause:"):
            time.sleep(float(key[len("pause:"):]))
            continue
        subprocess.run(["xdotool", "key", key], check=True)
        time.sleep(KEY_GAP)


def wait_phrase(orca: Orca, phrase: str, start: int, timeout: float) -> int:
    end = time.monotonic() + timeout
    while True:
        found = orca_cases.find_phrase(orca.spoken(), phrase, start)
        if found >= 0 or time.monotonic() >= end:
            return found
        time.sleep(0.2)


def run_case(orca: Orca, case: orca_cases.Case, program: str, out: str) -> str | None:
    """None when the case holds, else what went wrong."""
    mark = len(orca.spoken())
    with open(out, "w") as output:
        app = subprocess.Popen([program, *case.args], stdout=output, stderr=subprocess.STDOUT)
    try:
        if case.wait and wait_phrase(orca, case.wait, mark, START_TIMEOUT) < 0:
            return f"Orca не сказала «{case.wait}» после запуска"
        time.sleep(1)
        keys: list[str] = []
        cursor = mark
        for step in case.steps:
            if step.kind == "keys":
                keys = step.value
                cursor = len(orca.spoken())
                send_keys(keys)
            elif step.kind == "type":
                keys = [step.value]
                cursor = len(orca.spoken())
                text = step.value.replace("{build}", os.path.dirname(program)).replace(
                    "{orca}", HERE)
                subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)
                time.sleep(KEY_GAP)
            elif step.kind == "activate":
                keys = ["activate " + step.value]
                cursor = len(orca.spoken())
                found = subprocess.run(["xdotool", "search", "--name", "^" + step.value + "$",
                                        "windowactivate"], stdout=subprocess.DEVNULL)
                if found.returncode != 0:
                    return f"нет окна «{step.value}»"
                time.sleep(KEY_GAP)
            elif step.kind == "say":
                found = wait_phrase(orca, step.value, cursor, SAY_TIMEOUT)
                if found < 0:
                    return f"после {' '.join(keys)} нет «{step.value}»"
                cursor = found + 1
            else:
                time.sleep(QUIET_SETTLE)
                if orca_cases.find_phrase(orca.spoken(), step.value, cursor) >= 0:
                    return f"после {' '.join(keys)} сказано «{step.value}»"
        return None
    finally:
        app.terminate()
        try:
            app.wait(10)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()
        # Orca's reaction to the closed window is not the next case's speech.
        time.sleep(1.5)


def inner(args: argparse.Namespace) -> int:
    files = args.files or sorted(glob.glob(os.path.join(HERE, "cases", "*.cases")))
    cases = []
    for path in files:
        with open(path, encoding="utf-8") as source:
            cases += orca_cases.read_cases(os.path.relpath(path, REPO), source.read())
    cases = [case for case in cases if args.pattern.casefold() in case.name.casefold()]
    program = os.path.abspath(args.program)
    orca = Orca(args.logs)
    passed = failed = 0
    try:
        for number, case in enumerate(cases, 1):
            # Alt alone now and then enters the menu bar and leaves it at once (seen with Qt
            # 6.4 under Xvfb): a failing case runs up to three times.
            for attempt in range(3):
                before = len(orca.spoken())
                fault = run_case(orca, case, program, os.path.join(args.logs, f"{number}.out"))
                if fault is None:
                    break
            if fault is None:
                passed += 1
                again = f" (попытка {attempt + 1})" if attempt else ""
                print(f"ok   {case.name}{again}", flush=True)
            else:
                failed += 1
                said = orca.spoken()[before:]
                print(f"FAIL {case.name} ({case.source}): {fault}", flush=True)
                print("     Orca сказала: " + " | ".join(said[-25:]), flush=True)
    finally:
        orca.stop()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not cases else 0


def main() -> int:
    args = parse_args()
    return inner(args) if os.environ.get(INNER) else outer(args)


if __name__ == "__main__":
    sys.exit(main())

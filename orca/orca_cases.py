"""The case files of the Orca set: reading them and matching Orca's speech against them.

A case file holds cases, one directive a line; a line starting with `#` is a comment, blank lines are skipped:

    case NAME           starts a case
    run ARG...          the program's arguments (shell words), default none
    wait PHRASE         before the first keys: Orca has said PHRASE since the program started
    keys KEY...         xdotool key names sent one after the other (Tab, space, alt+m, KP_Add);
                        `pause:SECONDS` among them waits between two keys
    type TEXT           TEXT typed as it stands (`{build}` in it is the program's folder,
                        `{orca}` the folder of this set, with its files in data/); for
                        `say` and `quiet`, the same as `keys`
    activate TITLE      the window titled TITLE is made active through the window manager, as a
                        click on its title does
    say PHRASE          Orca says PHRASE after the last `keys` (and after the earlier `say`s
                        of the same keys, in order)
    quiet PHRASE        Orca does not say PHRASE after the last `keys`

A phrase matches a piece of one spoken utterance, case and runs of blanks ignored.
"""

from __future__ import annotations

import dataclasses
import re
import shlex


@dataclasses.dataclass
class Step:
    kind: str  # "keys", "type", "activate", "say" or "quiet"
    value: list[str] | str


@dataclasses.dataclass
class Case:
    name: str
    source: str
    args: list[str] = dataclasses.field(default_factory=list)
    wait: str | None = None
    steps: list[Step] = dataclasses.field(default_factory=list)


class CaseError(Exception):
    pass


def read_cases(path: str, text: str) -> list[Case]:
    cases: list[Case] = []
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        word, _, rest = line.partition(" ")
        rest = rest.strip()
        where = f"{path}:{number}"
        if word == "case":
            if not rest:
                raise CaseError(f"{where}: a case needs a name")
            cases.append(Case(rest, where))
            continue
        if not cases:
            raise CaseError(f"{where}: «{word}» before the first case")
        case = cases[-1]
        if word == "run":
            case.args = shlex.split(rest)
        elif word == "wait":
            case.wait = rest
        elif word == "keys":
            if not rest:
                raise CaseError(f"{where}: keys without a key")
            case.steps.append(Step("keys", rest.split()))
        elif word in ("type", "activate"):
            if not rest:
                raise CaseError(f"{where}: {word} without a text")
            case.steps.append(Step(word, rest))
        elif word in ("say", "quiet"):
            if not rest:
                raise CaseError(f"{where}: {word} without a phrase")
            if not any(step.kind in ("keys", "type") for step in case.steps):
                raise CaseError(f"{where}: {word} before any keys")
            case.steps.append(Step(word, rest))
        else:
            raise CaseError(f"{where}: unknown directive «{word}»")
    return cases


def normalize(text: str) -> str:
    return re.sub(r"\s+", " ", text).strip().casefold()


def find_phrase(spoken: list[str], phrase: str, start: int = 0) -> int:
    """Index of the first utterance from `start` on that holds `phrase`, or -1."""
    wanted = normalize(phrase)
    for index in range(start, len(spoken)):
        if wanted in normalize(spoken[index]):
            return index
    return -1


_SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?:\s*\{.*\})?\s*$")


def speech_lines(log_text: str) -> list[str]:
    """The utterances of an Orca debug log, in order."""
    spoken = []
    for line in log_text.splitlines():
        found = _SPEECH.search(line)
        if found:
            spoken.append(found.group(1))
    return spoken

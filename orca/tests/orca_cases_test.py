"""The case files' reader and the matching of Orca's speech."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import orca_cases  # noqa: E402

LOG = """14:16:55.175127 - SPEECH OUTPUT: 'Screen reader on.'{'established': False}
14:16:55.180000 - SPEECH DISPATCHER: Speaking '<speak>Screen reader on.</speak>'
14:16:55.894841 - SPEECH OUTPUT: 'Тальмирон frame.'
14:16:55.995461 - SPEECH OUTPUT: 'Линия данных  checked'{'established': False}
"""


class ReadCases(unittest.TestCase):
    def test_directives_make_cases_in_order(self):
        cases = orca_cases.read_cases("x.cases", """# comment
case first
run --simulated-stand "two words"
wait Меню
keys Tab pause:0.5 space
say checked
quiet unchecked

case second
type {build}/Info/tests/LPT.txt
say menu
""")
        self.assertEqual([case.name for case in cases], ["first", "second"])
        first = cases[0]
        self.assertEqual(first.args, ["--simulated-stand", "two words"])
        self.assertEqual(first.wait, "Меню")
        self.assertEqual([(step.kind, step.value) for step in first.steps],
                         [("keys", ["Tab", "pause:0.5", "space"]), ("say", "checked"),
                          ("quiet", "unchecked")])
        self.assertEqual(cases[1].source, "x.cases:9")
        self.assertEqual(cases[1].steps[0].value, "{build}/Info/tests/LPT.txt")

    def test_faults_name_the_line(self):
        for text, line in [("keys Tab", 1), ("case a\nsay x", 2), ("case a\nkeys", 2),
                           ("case a\npress Tab", 2), ("case a\ntype", 2), ("case", 1), ("case a\nkeys Tab\nsay", 3)]:
            with self.subTest(text=text):
                with self.assertRaisesRegex(orca_cases.CaseError, f"^x.cases:{line}: "):
                    orca_cases.read_cases("x.cases", text)


class Speech(unittest.TestCase):
    def test_only_speech_output_lines_count(self):
        self.assertEqual(orca_cases.speech_lines(LOG),
                         ["Screen reader on.", "Тальмирон frame.", "Линия данных  checked"])

    def test_phrase_matches_a_piece_ignoring_case_and_blanks(self):
        spoken = orca_cases.speech_lines(LOG)
        self.assertEqual(orca_cases.find_phrase(spoken, "данных checked"), 2)
        self.assertEqual(orca_cases.find_phrase(spoken, "ТАЛЬМИРОН"), 1)
        self.assertEqual(orca_cases.find_phrase(spoken, "frame", 2), -1)
        self.assertEqual(orca_cases.find_phrase(spoken, "unchecked"), -1)


if __name__ == "__main__":
    unittest.main()

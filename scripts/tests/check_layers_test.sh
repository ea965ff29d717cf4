#!/bin/bash
# scripts/check_layers.py on small graphs: each case, whether the check passes, and the edge it
# names when it fails.
set -uo pipefail
checker=$1
graphs=$(dirname "$0")/layers
failed=0
while read -r graph expected; do
  message=$("$checker" "$graphs/$graph" 2>&1)
  status=$?
  if [[ $expected == pass ]]; then
    [[ $status == 0 ]] || { echo "FAIL $graph: expected to pass, got: $message"; failed=1; }
  elif [[ $status == 0 || $message != *"$expected"* ]]; then
    echo "FAIL $graph: expected a failure naming «$expected», got status $status: $message"
    failed=1
  fi
done <<'CASES'
keeps_layers.dot pass
qt_in_logic.dot course -> Qt6::Core: course is a library without Qt and links a Qt target
logic_through_qt_library.dot testing_core -> sample_pictures: testing_core is a library without Qt and links a library that links Qt
shell_links_picture.dot velorna_shell -> picture: picture is in a layer above velorna_shell
upward_between_logic.dot codepage -> course: course is in a layer above codepage
CASES
exit $failed

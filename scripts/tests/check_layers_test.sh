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
    [[ $status == 0 ]] || { echo "НЕ ПРОЙДЕН $graph: граф должен был пройти проверку, а она сказала: $message"; failed=1; }
  elif [[ $status == 0 || $message != *"$expected"* ]]; then
    echo "НЕ ПРОЙДЕН $graph: ждали отказа с «$expected», а получили код $status: $message"
    failed=1
  fi
done <<'CASES'
keeps_layers.dot pass
qt_in_logic.dot course -> Qt6::Core: course — библиотека без Qt, а связана с целью Qt
logic_through_qt_library.dot quiz -> sample_pictures: quiz — библиотека без Qt, а связана с библиотекой, которая связана с Qt
shell_links_picture.dot velorna_shell -> picture: picture лежит в слое выше velorna_shell
upward_between_logic.dot codepage -> course: course лежит в слое выше codepage
test_support_upward.dot course_test_support -> check: check лежит в слое выше course_test_support
picture_links_quiz.dot picture -> quiz: picture не должна зависеть от quiz
CASES
exit $failed

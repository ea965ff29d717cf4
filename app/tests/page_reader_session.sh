#!/bin/bash
# The page's accessible tree follows the assistive-technology status on a session bus of its
# own: off while org.a11y.Status says no screen reader, on once it says one is running.
# Usage: page_reader_session.sh PAGE_READER_TESTS  (run under dbus-run-session)
set -euo pipefail
tests=$1
status() {
  dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties."$@" >/dev/null
}
# Starts the bus launcher, which then answers for the session.
status Get string:org.a11y.Status string:IsEnabled
"$tests" --gtest_filter='*WithoutOne*'
status Set string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true
"$tests" --gtest_filter='*AnAssistiveTechnology*'

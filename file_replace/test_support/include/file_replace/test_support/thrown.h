#pragma once

#include <string>

namespace file_replace::test_support {

// The message of the `Error` that `action` throws; "(nothing thrown)" when it throws none, so that
// the caller's check of the message fails where it stands. Other exceptions pass through.
template <typename Error, typename Action>
std::string ThrownMessage(Action&& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

}  // namespace file_replace::test_support

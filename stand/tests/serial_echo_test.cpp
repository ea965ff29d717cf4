#include "stand/serial_echo.h"

#include <gtest/gtest.h>
// The kernel's termios2, which the line requests take.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <string>
#include <vector>

#include "stand/test_support/fake_device_calls.h"

namespace stand {
namespace {

constexpr int kFd = 7;

bool HasLatinLetters(const std::string& text) {
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    }
    return false;
}

TEST(SerialEcho, ADriverRefusalIsToldInRussian) {
    struct Case {
        unsigned long request;
        int error;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {TCGETS2, EIO, "Драйвер не дал прочитать настройки линии: ошибка ввода-вывода"},
        {TCSETS2, EPERM, "Драйвер отказал в настройках линии: операция запрещена"},
        {TCSETS2, EPROTO,
         "Драйвер отказал в настройках линии: системная ошибка " + std::to_string(EPROTO)},
    };
    for (const Case& c : cases) {
        test_support::FakeDeviceCalls calls;
        calls.failures[c.request] = c.error;
        SerialEcho echo(calls, kFd);
        const std::vector<std::string> refused = echo.Apply(LineSettings{});
        ASSERT_EQ(refused, std::vector<std::string>{c.refusal}) << c.error;
        EXPECT_FALSE(HasLatinLetters(refused.front())) << refused.front();
    }
}

}  // namespace
}  // namespace stand

#include "stand/serial_echo.h"

// The kernel's own termios2 (any speed through BOTHER); glibc's <termios.h> must stay out.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <linux/serial.h>

#include <cmath>
#include <string>

#include "file_replace/file_messages.h"
#include "stand/uart.h"

namespace stand {
namespace {

constexpr std::int64_t kUsbLatencyNs = 500'000'000;

std::string Number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    for (char& c : text) {
        if (c == '.') c = ',';
    }
    return text;
}

tcflag_t SizeFlag(int dataBits) {
    switch (dataBits) {
        case 5: return CS5;
        case 6: return CS6;
        case 7: return CS7;
        default: return CS8;
    }
}

int DataBitsOf(tcflag_t flags) {
    switch (flags & CSIZE) {
        case CS5: return 5;
        case CS6: return 6;
        case CS7: return 7;
        default: return 8;
    }
}

tcflag_t ParityFlags(Parity parity) {
    switch (parity) {
        case Parity::kNone: return 0;
        case Parity::kOdd: return PARENB | PARODD;
        case Parity::kEven: return PARENB;
        case Parity::kMark: return PARENB | CMSPAR | PARODD;
        case Parity::kSpace: return PARENB | CMSPAR;
    }
    return 0;
}

}  // namespace

SerialEcho::SerialEcho(DeviceCalls& calls, int fd) : calls_(calls), fd_(fd) {}

std::int64_t SerialEcho::TimeoutNs(const LineSettings& settings) {
    return 2 * FrameNs(settings) + kUsbLatencyNs;
}

std::vector<std::string> SerialEcho::Apply(const LineSettings& settings) {
    settings_ = settings;
    std::vector<std::string> refused;
    termios2 wanted{};
    if (const int result = calls_.Ioctl(fd_, TCGETS2, &wanted); result < 0) {
        refused.push_back("Драйвер не дал прочитать настройки линии: " +
                          file_replace::SystemErrorText(-result));
        return refused;
    }
    const double baud = Baud(settings.divisor);
    const auto speed = static_cast<speed_t>(std::max(1.0, std::round(baud)));
    if (std::abs(speed - baud) > 0.01 * baud) {
        refused.push_back("termios задаёт скорость целым числом бод: запрошено " +
                          std::to_string(speed) + " вместо " + Number(baud));
    }
    wanted.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB | PARODD |
                                             CMSPAR | CSTOPB);
    wanted.c_cflag |= BOTHER | CLOCAL | CREAD | SizeFlag(settings.dataBits) |
                      ParityFlags(settings.parity) | (settings.longStop ? CSTOPB : 0);
    wanted.c_ispeed = speed;
    wanted.c_ospeed = speed;
    // Errors marked in the data: \377 \0 c for a bad character, \377 \377 for a real \377.
    wanted.c_iflag &= ~static_cast<tcflag_t>(IGNPAR | IGNBRK | BRKINT | ISTRIP | IXON | IXOFF |
                                             ICRNL | INLCR | IGNCR);
    wanted.c_iflag |= INPCK | PARMRK;
    if (const int result = calls_.Ioctl(fd_, TCSETS2, &wanted); result < 0) {
        refused.push_back("Драйвер отказал в настройках линии: " +
                          file_replace::SystemErrorText(-result));
        return refused;
    }
    termios2 got{};
    if (calls_.Ioctl(fd_, TCGETS2, &got) < 0) return refused;
    if (got.c_ospeed != speed && std::abs(static_cast<double>(got.c_ospeed) - speed) > 0.02 * speed) {
        refused.push_back("Драйвер установил скорость " + std::to_string(got.c_ospeed) +
                          " бод вместо " + std::to_string(speed));
    }
    if (DataBitsOf(got.c_cflag) != settings.dataBits) {
        refused.push_back("Драйвер не поддерживает " + std::to_string(settings.dataBits) +
                          " бит данных: установлено " + std::to_string(DataBitsOf(got.c_cflag)));
    }
    const tcflag_t parity = PARENB | PARODD | CMSPAR;
    if ((got.c_cflag & parity) != ParityFlags(settings.parity)) {
        refused.push_back(settings.parity == Parity::kMark || settings.parity == Parity::kSpace
                              ? "Драйвер не поддерживает постоянный бит чётности (маркер, пробел)"
                              : "Драйвер не принял контроль чётности");
    }
    if (((got.c_cflag & CSTOPB) != 0) != settings.longStop) {
        refused.push_back("Драйвер не принял число стоповых бит " + StopBitsText(settings));
    }
    if ((got.c_iflag & (INPCK | PARMRK)) != (INPCK | PARMRK)) {
        refused.push_back("Драйвер не отмечает ошибки чётности и кадра (PARMRK)");
    }
    return refused;
}

bool SerialEcho::ReadCounters(Counters& counters) {
    serial_icounter_struct icount{};
    if (calls_.Ioctl(fd_, TIOCGICOUNT, &icount) < 0) return false;
    counters = {icount.frame, icount.overrun, icount.parity, icount.brk};
    return true;
}

std::string SerialEcho::Send(std::uint8_t byte, std::int64_t nowNs) {
    pending_.clear();
    // What an earlier exchange left on the line is not this byte's echo.
    std::uint8_t stale[64];
    while (calls_.Read(fd_, stale, sizeof stale) > 0) {
    }
    counters_ = ReadCounters(before_);
    const long written = calls_.Write(fd_, &byte, 1);
    if (written != 1) {
        waiting_ = false;
        return "Байт не записан: " +
               (written < 0 ? file_replace::SystemErrorText(static_cast<int>(-written))
                            : "порт не принял");
    }
    deadline_ = nowNs + TimeoutNs(settings_);
    waiting_ = true;
    return {};
}

SerialEcho::Echo SerialEcho::Poll(std::int64_t nowNs) {
    Echo echo;
    if (!waiting_) {
        echo.state = Echo::State::kFailed;
        echo.error = "Ничего не отправлено";
        return echo;
    }
    std::uint8_t buffer[64];
    long count;
    while ((count = calls_.Read(fd_, buffer, sizeof buffer)) > 0) {
        pending_.insert(pending_.end(), buffer, buffer + count);
    }
    if (count < 0 && count != -EAGAIN && count != -EWOULDBLOCK) {
        waiting_ = false;
        echo.state = Echo::State::kFailed;
        echo.error = "Чтение из порта не удалось: " +
                     file_replace::SystemErrorText(static_cast<int>(-count));
        return echo;
    }
    // \377 \377 is the byte 0xFF, \377 \0 c a character c received with an error.
    std::size_t used = 0;
    bool marked = false;
    if (!pending_.empty() && pending_[0] == 0xFF) {
        if (pending_.size() >= 2 && pending_[1] == 0xFF) {
            echo.byte = 0xFF;
            used = 2;
        } else if (pending_.size() >= 3 && pending_[1] == 0x00) {
            echo.byte = pending_[2];
            marked = true;
            used = 3;
        }
    } else if (!pending_.empty()) {
        echo.byte = pending_[0];
        used = 1;
    }
    if (used == 0) {
        if (nowNs >= deadline_) {
            waiting_ = false;
            echo.state = Echo::State::kTimedOut;
        }
        return echo;
    }
    waiting_ = false;
    echo.state = Echo::State::kArrived;
    Counters after;
    if (counters_ && ReadCounters(after)) {
        if (after.frame != before_.frame) echo.errors |= kLsrFramingError;
        if (after.parity != before_.parity) echo.errors |= kLsrParityError;
        if (after.brk != before_.brk) echo.errors |= kLsrBreak;
        if (after.overrun != before_.overrun) echo.errors |= kLsrOverrun;
    }
    if (marked && (echo.errors & (kLsrFramingError | kLsrParityError | kLsrBreak)) == 0) {
        echo.unsureWhich = true;
    }
    return echo;
}

}  // namespace stand

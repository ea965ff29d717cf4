#include "stand/port_errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace stand {

std::invalid_argument ForeignPort(int port) {
    char address[16];
    std::snprintf(address, sizeof address, "0x%X", static_cast<unsigned>(port));
    return std::invalid_argument(std::string("Порт ") + address + " не принадлежит стенду");
}

bool NoHardware(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

namespace {

// How much of a path too long to use is shown.
constexpr std::size_t kShownPathBytes = 48;

std::string WhatItIs(PortKind kind, int fileType) {
    switch (fileType) {
        case S_IFREG:
            return "это обычный файл";
        case S_IFDIR:
            return "это папка";
        case S_IFIFO:
            return "это именованный канал";
        case S_IFSOCK:
            return "это сокет";
        case S_IFBLK:
            return "это блочное устройство, например диск";
    }
    return kind == PortKind::kSerial
               ? "у этого устройства нет линий модема: это терминал или устройство другого рода"
               : "это устройство не отвечает на команды параллельного порта";
}

// The first bytes of a path, never cut inside a UTF-8 character.
std::string PathStart(const std::string& path) {
    if (path.size() <= kShownPathBytes) return path;
    std::size_t end = kShownPathBytes;
    while (end > 0 && (static_cast<unsigned char>(path[end]) & 0xC0) == 0x80) --end;
    return path.substr(0, end) + "…";
}

}  // namespace

std::string NotThePort(const std::string& device, PortKind kind, int fileType) {
    const char* port = kind == PortKind::kSerial ? "последовательный порт" : "параллельный порт";
    return device + " не " + port + " (" + WhatItIs(kind, fileType) + ")";
}

std::string OpenFailure(const std::string& device, int error) {
    switch (error) {
        case ENAMETOOLONG:
            return "путь к устройству «" + PathStart(device) + "» слишком длинный (" +
                   std::to_string(device.size()) + " байт)";
        case ENOTDIR:
            return "путь " + device + " проходит через файл, который не является папкой";
        case ELOOP:
            return "путь " + device + " ведёт по кругу символических ссылок";
        case EROFS:
            return device + " лежит в файловой системе только для чтения";
        case EMFILE:
        case ENFILE:
            return "не удалось открыть " + device + ": открыто слишком много файлов";
        case ENOMEM:
            return "не удалось открыть " + device + ": не хватает памяти";
    }
    return "не удалось открыть " + device + " (код ошибки " + std::to_string(error) + ")";
}

}  // namespace stand

#include "stand/com_stand.h"

namespace stand {

void ComStand::LineClicked(std::size_t line, bool checked) {
    boxes_.lines.at(line) = checked;
    const int mask = kComLines[line].mask;
    if (mask == 0) return;
    boxes_.data = true;
    Write(kComModemControl, Read(kComModemControl) ^ mask);
}

void ComStand::DataMasterClicked(bool checked) {
    boxes_.data = checked;
    if (checked) return;
    Write(kComModemControl, 0);
    boxes_.lines.fill(false);
}

void ComStand::MagnetClicked(bool checked) {
    boxes_.magnet = checked;
    if (!checked) Write(kComModemControl, 0);
}

void ComStand::MagnetTick() {
    const bool cts = (Read(kComModemStatus) & kComCtsMask) != 0;
    Write(kComModemControl, cts ? kMagnetDtrOn : kMagnetRtsOn);
}

ComReading ComStand::Poll() {
    ComReading reading;
    reading.data = ports_.Inp32(kComData);
    reading.modemControl = ports_.Inp32(kComModemControl);
    reading.modemStatus = ports_.Inp32(kComModemStatus);
    for (std::size_t i = 0; i < kComPinRows.size(); ++i) {
        const ComPinRow& row = kComPinRows[i];
        const int value = ports_.Inp32(row.port);
        reading.pinsOn[i] = row.mask == 0 ? value != 0 : (value & row.mask) != 0;
    }
    seen_.Change() = reading;
    return reading;
}

void ComStand::Write(int port, int value) {
    ports_.Out32(port, value);
    Note(port, value);
}

int ComStand::Read(int port) {
    const int value = ports_.Inp32(port);
    Note(port, value);
    return value;
}

void ComStand::Note(int port, int value) {
    ComReading& seen = seen_.Change();
    if (port == kComModemControl) seen.modemControl = value;
    if (port == kComModemStatus) seen.modemStatus = value;
    for (std::size_t i = 0; i < kComPinRows.size(); ++i) {
        const ComPinRow& row = kComPinRows[i];
        if (row.port == port) {
            seen.pinsOn[i] = row.mask == 0 ? value != 0 : (value & row.mask) != 0;
        }
    }
}

}  // namespace stand

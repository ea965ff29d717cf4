#include "stand/com_stand.h"

namespace stand {

std::optional<int> ComStand::LineClicked(std::size_t line, bool checked) {
    boxes_.lines.at(line) = checked;
    const int mask = kComLines[line].mask;
    if (mask == 0) return std::nullopt;
    boxes_.data = true;
    const int value = ports_.Inp32(kComModemControl) ^ mask;
    ports_.Out32(kComModemControl, value);
    return value;
}

std::optional<int> ComStand::DataMasterClicked(bool checked) {
    boxes_.data = checked;
    if (checked) return std::nullopt;
    ports_.Out32(kComModemControl, 0);
    boxes_.lines.fill(false);
    return 0;
}

void ComStand::MagnetClicked(bool checked) {
    boxes_.magnet = checked;
    if (!checked) ports_.Out32(kComModemControl, 0);
}

void ComStand::MagnetTick() {
    const bool cts = (ports_.Inp32(kComModemStatus) & kComCtsMask) != 0;
    ports_.Out32(kComModemControl, cts ? kMagnetDtrOn : kMagnetRtsOn);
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
    return reading;
}

}  // namespace stand

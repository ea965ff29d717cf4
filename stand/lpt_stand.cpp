#include "stand/lpt_stand.h"

namespace stand {

int LptStand::DataLineClicked(std::size_t line, bool checked) {
    boxes_.dataLines.at(line) = checked;
    boxes_.data = true;
    return InvertBit(kLptData, kLptDataLines[line].mask);
}

int LptStand::ControlLineClicked(std::size_t line, bool checked) {
    boxes_.controlLines.at(line) = checked;
    boxes_.control = true;
    return InvertBit(kLptControl, kLptControlLines[line].mask);
}

std::optional<int> LptStand::DataMasterClicked(bool checked) {
    boxes_.data = checked;
    if (checked) return std::nullopt;
    ports_.Out32(kLptData, 0);
    boxes_.dataLines.fill(false);
    return 0;
}

std::optional<int> LptStand::ControlMasterClicked(bool checked) {
    boxes_.control = checked;
    if (checked) return std::nullopt;
    ports_.Out32(kLptControl, 0);
    boxes_.controlLines.fill(false);
    return 0;
}

int LptStand::DirectionClicked(bool checked) {
    boxes_.direction = checked;
    const int control = ports_.Inp32(kLptControl);
    const int value = checked ? control ^ kLptDirectionMask : control & ~kLptDirectionMask & 0xFF;
    ports_.Out32(kLptControl, value);
    return value;
}

LptReading LptStand::Poll() {
    LptReading reading;
    reading.data = ports_.Inp32(kLptData);
    reading.status = ports_.Inp32(kLptStatus);
    reading.control = ports_.Inp32(kLptControl);
    for (std::size_t i = 0; i < kLptPinRows.size(); ++i) {
        reading.pinsOn[i] = (ports_.Inp32(kLptPinRows[i].port) & kLptPinRows[i].mask) != 0;
    }
    return reading;
}

int LptStand::InvertBit(int port, int mask) {
    const int value = ports_.Inp32(port) ^ mask;
    ports_.Out32(port, value);
    return value;
}

}  // namespace stand

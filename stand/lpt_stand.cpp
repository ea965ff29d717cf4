#include "stand/lpt_stand.h"

namespace stand {

void LptStand::DataLineClicked(std::size_t line, bool checked) {
    boxes_.dataLines.at(line) = checked;
    boxes_.data = true;
    InvertBit(kLptData, kLptDataLines[line].mask);
}

void LptStand::ControlLineClicked(std::size_t line, bool checked) {
    boxes_.controlLines.at(line) = checked;
    boxes_.control = true;
    InvertBit(kLptControl, kLptControlLines[line].mask);
}

void LptStand::DataMasterClicked(bool checked) {
    boxes_.data = checked;
    if (checked) return;
    Write(kLptData, 0);
    boxes_.dataLines.fill(false);
}

void LptStand::ControlMasterClicked(bool checked) {
    boxes_.control = checked;
    if (checked) return;
    Write(kLptControl, 0);
    boxes_.controlLines.fill(false);
}

void LptStand::DirectionClicked(bool checked) {
    boxes_.direction = checked;
    const int control = ports_.Inp32(kLptControl);
    Write(kLptControl, checked ? control ^ kLptDirectionMask : control & ~kLptDirectionMask & 0xFF);
}

LptReading LptStand::Poll() {
    LptReading reading;
    reading.data = ports_.Inp32(kLptData);
    reading.status = ports_.Inp32(kLptStatus);
    reading.control = ports_.Inp32(kLptControl);
    for (std::size_t i = 0; i < kLptPinRows.size(); ++i) {
        reading.pinsOn[i] = (ports_.Inp32(kLptPinRows[i].port) & kLptPinRows[i].mask) != 0;
    }
    seen_.Change() = reading;
    return reading;
}

void LptStand::InvertBit(int port, int mask) { Write(port, ports_.Inp32(port) ^ mask); }

void LptStand::Write(int port, int value) {
    ports_.Out32(port, value);
    Note(port, value);
}

void LptStand::Note(int port, int value) {
    LptReading& seen = seen_.Change();
    if (port == kLptData) seen.data = value;
    if (port == kLptControl) seen.control = value;
    for (std::size_t i = 0; i < kLptPinRows.size(); ++i) {
        if (kLptPinRows[i].port == port) seen.pinsOn[i] = (value & kLptPinRows[i].mask) != 0;
    }
}

}  // namespace stand

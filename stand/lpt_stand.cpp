/*
 * Turns clicks on the parallel-port panel into writes of the data and control registers, and
 * register reads into pin states; the current bits come from the port each time, not from the
 * check marks.
 */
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
    ports_.Out32(kLptData, 0);
    boxes_.dataLines.fill(false);
}

void LptStand::ControlMasterClicked(bool checked) {
    boxes_.control = checked;
    if (checked) return;
    ports_.Out32(kLptControl, 0);
    boxes_.controlLines.fill(false);
}

void LptStand::DirectionClicked(bool checked) {
    boxes_.direction = checked;
    const int control = ports_.Inp32(kLptControl);
    // With 0x03 read, checking writes 0x23; with 0x23 read, unchecking writes 0x03, and the other
    // control bits survive either way.
    ports_.Out32(kLptControl,
                 checked ? control ^ kLptDirectionMask : control & ~kLptDirectionMask & 0xFF);
}

LptReading LptStand::Poll() {
    LptReading reading;
    reading.data = ports_.Inp32(kLptData);
    reading.status = ports_.Inp32(kLptStatus);
    reading.control = ports_.Inp32(kLptControl);
    for (std::size_t i = 0; i < kLptPinRows.size(); ++i) {
        // Each pin reads its register afresh, so it can differ from the label value above if a
        // line moves in between.
        reading.pinsOn[i] = (ports_.Inp32(kLptPinRows[i].port) & kLptPinRows[i].mask) != 0;
    }
    return reading;
}

// Only the masked bit changes: 0x05 with mask 0x04 becomes 0x01.
void LptStand::InvertBit(int port, int mask) { ports_.Out32(port, ports_.Inp32(port) ^ mask); }

}  // namespace stand

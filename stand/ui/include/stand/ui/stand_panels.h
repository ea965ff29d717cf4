#pragma once

#include <QWidget>
#include <span>

#include "stand/stand_ports.h"
#include "stand/ui/stand_panel.h"

namespace stand::ui {

// One panel of the stand section: the node of the section's contents tree that shows it (its
// absolute index, the row of the course table) and how the panel is made.
struct PanelEntry {
    int node;
    StandPanel* (*make)(stand::StandPorts& ports, QWidget* parent);
};

// Every panel of the stand section; entering the section shows the first. A new panel is its own
// files and one entry here.
std::span<const PanelEntry> StandPanels();

}  // namespace stand::ui

#include "stand/ui/stand_panels.h"

#include <array>

#include "stand/ui/panel_com.h"
#include "stand/ui/panel_com_byte.h"
#include "stand/ui/panel_lpt.h"
#include "stand/ui/panel_printer.h"

namespace stand::ui {
namespace {

template <class Panel>
StandPanel* make(stand::StandPorts& ports, QWidget* parent) {
    return new Panel(ports, parent);
}

constexpr std::array kPanels{
    PanelEntry{0, &make<PanelLPT>},
    PanelEntry{1, &make<PanelCOM>},
    PanelEntry{2, &make<PanelPrinter>},
    PanelEntry{3, &make<PanelCOMByte>},
};

}  // namespace

std::span<const PanelEntry> StandPanels() { return kPanels; }

}  // namespace stand::ui

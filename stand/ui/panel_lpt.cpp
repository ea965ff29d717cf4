#include "stand/ui/panel_lpt.h"

PanelLPT::PanelLPT(stand::PortAccess&, QWidget* parent) : QWidget(parent) {
}

#include "stand/ui/panel_com.h"

PanelCOM::PanelCOM(stand::PortAccess&, QWidget* parent) : QWidget(parent) {
}

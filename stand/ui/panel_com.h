/*
 * Declares the serial-port panel, a widget constructed over a PortAccess.
 */
#pragma once

#include <QWidget>

#include "stand/port_access.h"

class PanelCOM final : public QWidget {
    Q_OBJECT
public:
    explicit PanelCOM(stand::PortAccess& ports, QWidget* parent = nullptr);
};

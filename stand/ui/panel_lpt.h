/*
 * Declares a final Qt panel constructed over port access supplied by reference.
 */
#pragma once

#include <QWidget>

#include "stand/port_access.h"

class PanelLPT final : public QWidget {
    Q_OBJECT
public:
    explicit PanelLPT(stand::PortAccess& ports, QWidget* parent = nullptr);
};

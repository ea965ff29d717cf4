#pragma once

#include <QWidget>

#include "stand/stand_ports.h"

namespace stand::ui {

// A panel of the stand section, shown in the place of the page viewer.
class StandPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Says which backend drives the panel's port.
    virtual void showPorts(const stand::StandPorts& ports) = 0;
};

}  // namespace stand::ui

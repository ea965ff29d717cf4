#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QString>

#include "stand/ui/register_value.h"

// Widgets the two stand panels share.
namespace stand::ui {

QLabel* titleLabel(const QString& text, const QString& name, QWidget* parent);
// Bold and underlined, over a connector picture.
QLabel* headingLabel(const QString& text, const QString& name, QWidget* parent);
// Bold, above its line boxes.
QCheckBox* masterBox(const QString& text, const QString& name, QWidget* parent);
QCheckBox* lineBox(const QString& text, const QString& name, QWidget* parent);
QFrame* registerGroup(const QString& name, QWidget* parent);
// One "ofs:" row of a register group; returns the value label, which shows its own name until
// the first poll.
RegisterValue* registerRow(QGridLayout* grid, int row, const QString& offset, const QString& name,
                           const QString& registerName);
// A small grey line that says which backend drives the port.
QLabel* portInfoLabel(QWidget* parent);

}  // namespace stand::ui

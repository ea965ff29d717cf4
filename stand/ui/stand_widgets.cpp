/*
 * Factories for the labels, check boxes, frames and register rows of the stand's windows. Widgets
 * are created under the given parent, or under the grid's parent widget for a row, and Qt then
 * deletes them with it. The functions return the new widget so that the caller can place or update
 * it.
 */
#include "stand/ui/stand_widgets.h"

namespace stand::ui {
namespace {

// font() yields the resolved font, so changing a copy keeps the family and size and alters only
// weight and underline.
void makeBold(QWidget* widget, bool underline = false) {
    QFont font = widget->font();
    font.setBold(true);
    font.setUnderline(underline);
    widget->setFont(font);
}

}  // namespace

QLabel* titleLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    // Scales from the inherited size: 10 points become 14.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    return label;
}

QLabel* headingLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    makeBold(label, true);
    return label;
}

QCheckBox* masterBox(const QString& text, const QString& name, QWidget* parent) {
    QCheckBox* box = lineBox(text, name, parent);
    makeBold(box);
    return box;
}

QCheckBox* lineBox(const QString& text, const QString& name, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

QFrame* registerGroup(const QString& name, QWidget* parent) {
    auto* group = new QFrame(parent);
    group->setObjectName(name);
    group->setFrameShape(QFrame::StyledPanel);
    group->setFrameShadow(QFrame::Sunken);
    return group;
}

// The grid should already be installed on a widget, since both labels take their parent from it.
// `name` serves twice, as the value's initial text and as its object name.
RegisterValue* registerRow(QGridLayout* grid, int row, const QString& offset, const QString& name,
                           const QString& registerName) {
    auto* caption = new QLabel(offset, grid->parentWidget());
    // mid(5, 2) puts the characters at indices 5 and 6 of the caption into the accessible name:
    // "0123456" would give "56". A shorter caption gives fewer characters or none.
    auto* value =
        new RegisterValue(name, registerName + QStringLiteral(", смещение ") + offset.mid(5, 2),
                          grid->parentWidget());
    value->setObjectName(name);
    // A fixed size keeps a new value from relaying out the whole window ten times a second.
    value->setFixedSize(value->sizeHint());
    grid->addWidget(caption, row, 0);
    grid->addWidget(value, row, 1);
    return value;
}

QLabel* portInfoLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("PortInfo"));
    label->setWordWrap(true);
    // A palette role rather than a fixed colour, so the muted text follows the theme.
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace stand::ui

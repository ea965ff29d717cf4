#pragma once

#include <QWidget>
#include <array>

#include "admin/topic_editor.h"

class QToolButton;

// A record navigator: ten buttons acting on the current record of a table.
class RecordNavigator final : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int kButtonCount = 10;

    explicit RecordNavigator(QWidget* parent = nullptr);

    void setButtons(const admin::NavigatorButtons& enabled);
    QToolButton* button(Button which) const { return buttons_[which]; }

Q_SIGNALS:
    void clicked(RecordNavigator::Button which);

private:
    std::array<QToolButton*, kButtonCount> buttons_{};
};

#pragma once

#include <QCheckBox>
#include <QPoint>
#include <QTest>

namespace shell::test_support {

// Clicks a check box on its mark, where a user clicks it.
inline void click(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

}  // namespace shell::test_support

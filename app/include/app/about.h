/*
 * Declares a dialog whose contents are built on demand: contents_ holds the callback that runs
 * createContents().
 */
#pragma once

#include <QDialog>
#include <QPixmap>

#include "shell/deferred_contents.h"

class QLabel;

// "О программе": the course title, the authors and a picture.
class TAbout final : public QDialog {
    Q_OBJECT
public:
    explicit TAbout(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createContents();
    void scalePicture();

    QPixmap picture_;
    // Starts as null, because the constructor's member initialization makes no label.
    QLabel* pictureLabel_ = nullptr;
    shell::DeferredContents contents_{[this] { createContents(); }};
};

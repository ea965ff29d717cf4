#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;

// "О программе": the course title, the authors and a picture.
class TAbout final : public QDialog {
    Q_OBJECT
public:
    explicit TAbout(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scalePicture();

    QPixmap picture_;
    QLabel* pictureLabel_ = nullptr;
};

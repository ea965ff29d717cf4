#pragma once

#include <QDialog>

#include "shell/deferred_contents.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class TreeSearchTarget;

// The tree search dialog: finds contents nodes by a part of their title, lower-cased, and opens
// the page of a hit on a double click. Search text and hits stay from one opening to the next.
class TForm3 final : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(TreeSearchTarget& target, QWidget* parent = nullptr);

    void BitBtn1Click();
    void ListBox1DblClick();

    QLineEdit* searchField() const {
        contents_.ensure();
        return Edit1;
    }
    QListWidget* hits() const {
        contents_.ensure();
        return ListBox1;
    }
    QPushButton* searchButton() const {
        contents_.ensure();
        return BitBtn1;
    }

    void setVisible(bool visible) override;

private:
    void createContents();

    TreeSearchTarget& target_;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    shell::DeferredContents contents_{[this] { createContents(); }};
};

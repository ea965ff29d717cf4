#pragma once

#include <QDialog>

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

    QLineEdit* searchField() const { return Edit1; }
    QListWidget* hits() const { return ListBox1; }
    QPushButton* searchButton() const { return BitBtn1; }

private:
    TreeSearchTarget& target_;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QListWidget* ListBox1;
    QPushButton* BitBtn2;
};

/*
 * Searches the node titles of a TreeSearchTarget for a typed text, lists the matching titles and
 * opens the node of a double-clicked line. The constructor sets up only the window itself; the
 * widgets are made in createContents(). For that reason setVisible() and both handlers call
 * contents_.ensure() before anything touches a widget. The list holds plain title text, so a
 * double click looks the title up in the target again.
 */
#include "app/form3.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/image_list.h"
#include "app/logic/tree_search.h"
#include "app/text_case.h"
#include "app/tree_search_target.h"
#include "shell/dialogs.h"
#include "shell/error_box.h"
#include "shell/qstr.h"

// The target is held by reference, so it must outlive the dialog.
TForm3::TForm3(TreeSearchTarget& target, QWidget* parent) : QDialog(parent), target_(target) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Поиск по дереву"));
    setPalette(QPalette(QColor(192, 192, 192)));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    setFont(font);
    resize(360, 380);
}

// The contents are ensured before the base class shows the window, so that its first layout
// already includes them. Hiding creates nothing.
void TForm3::setVisible(bool visible) {
    if (visible) contents_.ensure();
    QDialog::setVisible(visible);
}

void TForm3::createContents() {
    Edit1 = new QLineEdit(QStringLiteral("Введите строку поиска"), this);
    BitBtn1 = new QPushButton(image_list::icon(image_list::kSearch), QStringLiteral("Поиск"), this);
    ListBox1 = new QListWidget(this);
    BitBtn2 = new QPushButton(QStringLiteral("OK"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));

    auto* layout = new QVBoxLayout(this);
    auto* searchLabel = new QLabel(QStringLiteral("Поиск в главах..."), this);
    searchLabel->setBuddy(Edit1);
    layout->addWidget(searchLabel);
    layout->addWidget(Edit1);
    layout->addWidget(BitBtn1, 0, Qt::AlignLeft);
    auto* hitsLabel = new QLabel(QStringLiteral("Список найденного:"), this);
    hitsLabel->setBuddy(ListBox1);
    // A list takes no name from its label.
    ListBox1->setAccessibleName(QStringLiteral("Список найденного"));
    layout->addWidget(hitsLabel);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(BitBtn2, 0, Qt::AlignRight);

    // Enter in the text field searches; it does not close the dialog.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    // Signals reach the handlers through shell::guarded; a direct call to the public
    // BitBtn1Click() or ListBox1DblClick() goes without it.
    connect(Edit1, &QLineEdit::returnPressed, this,
            [this] { shell::guarded(this, [this] { BitBtn1Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { shell::guarded(this, [this] { BitBtn1Click(); }); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            [this] { shell::guarded(this, [this] { ListBox1DblClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
}

void TForm3::BitBtn1Click() {
    contents_.ensure();
    BitBtn1->setEnabled(false);
    ListBox1->clear();
    // The titles are fetched once per search, because the indexes from FindTitles() are positions
    // in this very vector.
    const std::vector<std::string> titles = target_.NodeTitles();
    for (const int index : logic::FindTitles(titles, shell::fromQ(Edit1->text()), text_case::lower))
        ListBox1->addItem(shell::toQ(titles[static_cast<std::size_t>(index)]));
    shell::dialogs().information(this, shell::applicationTitle(), QStringLiteral("Завершено!"));
    BitBtn1->setEnabled(true);
}

void TForm3::ListBox1DblClick() {
    contents_.ensure();
    const QListWidgetItem* line = ListBox1->currentItem();
    // There is no current item when the list is empty, for example after a search without hits.
    if (!line) return;
    const std::optional<int> index =
        logic::FirstTitleContaining(target_.NodeTitles(), shell::fromQ(line->text()));
    // The titles are read afresh on each double click; when none of them contains the line's text,
    // nothing opens.
    if (index) target_.OpenNode(*index);
}

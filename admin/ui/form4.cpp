#include "admin/ui/form4.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/ui/topic_grid.h"
#include "admin/ui/topic_model.h"
#include "shell/dialogs.h"
#include "shell/error_box.h"
#include "shell/qstr.h"

TForm4::TForm4(course::Table& table, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      editor_(table) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Редактирование тем учебника"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    resize(995, 533);
}

void TForm4::setVisible(bool visible) {
    // Before the base call, because showing the window leads to showEvent, which already uses the
    // grid and the model.
    if (visible) contents_.ensure();
    QDialog::setVisible(visible);
}

void TForm4::createContents() {
    model_ = new TopicModel(editor_, this);
    TzGrid1 = new TopicGrid(model_, this);
    TzGrid1->setObjectName(QStringLiteral("TzGrid1"));
    TzGrid1->setAccessibleName(QStringLiteral("Темы учебника"));
    TzGrid1->setMinimumSize(200, 100);
    QPalette palette = TzGrid1->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Button, QColor(192, 192, 192));
    TzGrid1->setPalette(palette);
    TzGrid1->horizontalHeader()->setPalette(palette);
    TzGrid1->verticalHeader()->setPalette(palette);
    const auto& columns = admin::TopicColumns();
    // Grid column i is entry i of TopicColumns(), so widths and titles come from the same list.
    for (std::size_t i = 0; i < columns.size(); ++i)
        TzGrid1->setColumnWidth(static_cast<int>(i), columns[i].width);

    TzNavigator1 = new RecordNavigator(this);
    TzNavigator1->setObjectName(QStringLiteral("TzNavigator1"));
    Button1 = new QPushButton(QStringLiteral("Пакование"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedSize(75, 25);
    // Push buttons in a QDialog are auto-default, so without this Enter could start packing.
    Button1->setAutoDefault(false);
    readOnlyNote_ = new QLabel(this);
    readOnlyNote_->setObjectName(QStringLiteral("readOnlyNote"));
    readOnlyNote_->setStyleSheet(QStringLiteral("color: #a00000;"));
    readOnlyNote_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    layout->addWidget(TzGrid1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    bottom->addWidget(TzNavigator1);
    bottom->addWidget(Button1);
    bottom->addWidget(readOnlyNote_, 1);
    bottom->addStretch();
    layout->addLayout(bottom);

    connect(TzNavigator1, &RecordNavigator::clicked, this, &TForm4::TzNavigator1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(model_, &TopicModel::stateChanged, this, &TForm4::updateControls);
    // The signal reports only later changes, so the first state has to be set by hand.
    updateControls();
}

void TForm4::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. Only a show by the program reloads the model.
    if (event->spontaneous()) return;
    TzGrid1->perform([this] { model_->reload(); });
    TzGrid1->setFocus();
}

void TForm4::keyPressEvent(QKeyEvent* event) {
    // Escape reaches the window when no record edit is left for the grid to cancel, or from
    // the buttons.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        closeAsking();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm4::closeAsking() {
    TzGrid1->finishCellEdit();
    if (editor_.Modified()) {
        switch (shell::dialogs().askSave(this, shell::applicationTitle(),
                                         QStringLiteral("Сохранить изменения в записи?"))) {
            case shell::Dialogs::Answer::Ok:
                break;
            case shell::Dialogs::Answer::No:
                TzGrid1->perform([this] { model_->cancel(); });
                break;
            case shell::Dialogs::Answer::Cancel:
                return;
        }
    }
    reject();
}

// Saves what is being typed and tells whether that worked. The flag is set after post() returns,
// so if post() throws, it stays false.
bool TForm4::leaveEditing() {
    TzGrid1->finishCellEdit();
    bool posted = false;
    TzGrid1->perform([&] {
        model_->post();
        posted = true;
    });
    return posted;
}

// Accepting, rejecting and closing a QDialog all end here. Not calling the base keeps the window
// open, so text that could not be posted is not lost. If the contents were never built there is
// nothing to post.
void TForm4::done(int result) {
    if (!contents_.built() || leaveEditing()) QDialog::done(result);
}

void TForm4::Button1Click() {
    // The text in the open cell must reach the editor before packing, since Pack commits only what
    // the editor already holds.
    TzGrid1->finishCellEdit();
    TzGrid1->perform([this] { model_->pack(); });
}

void TForm4::TzNavigator1Click(RecordNavigator::Button which) {
    TzGrid1->finishCellEdit();
    switch (which) {
        case RecordNavigator::First:
            TzGrid1->perform([this] { model_->moveTo(0); });
            break;
        case RecordNavigator::Prior:
            TzGrid1->perform([this] { model_->moveTo(editor_.CurrentRow() - 1); });
            break;
        case RecordNavigator::Next:
            TzGrid1->perform([this] { model_->moveTo(editor_.CurrentRow() + 1); });
            break;
        case RecordNavigator::Last:
            TzGrid1->perform([this] { model_->moveTo(editor_.RowCount() - 1); });
            break;
        case RecordNavigator::Insert:
            TzGrid1->perform([this] { model_->append(); });
            break;
        case RecordNavigator::Delete:
            if (editor_.CurrentMarked()) {
                TzGrid1->perform([this] { model_->setMark(false); });
            } else if (shell::dialogs().confirm(this, shell::applicationTitle(),
                                                QStringLiteral("Delete Record ?")) ==
                       shell::Dialogs::Answer::Ok) {
                TzGrid1->perform([this] { model_->setMark(true); });
            }
            break;
        case RecordNavigator::Edit:
            TzGrid1->perform([this] { model_->beginEdit(); });
            break;
        case RecordNavigator::Post:
            TzGrid1->perform([this] { model_->post(); });
            break;
        case RecordNavigator::Cancel:
            TzGrid1->perform([this] { model_->cancel(); });
            break;
        case RecordNavigator::Refresh:
            TzGrid1->perform([this] { model_->refresh(); });
            break;
    }
    // A click leaves the focus in the grid; from the keyboard it stays on the button.
    if (!TzNavigator1->isAncestorOf(focusWidget())) TzGrid1->setFocus();
}

void TForm4::updateControls() {
    TzNavigator1->setButtons(editor_.Buttons());
    // Empty for a writable table, which hides the note and clears the tooltip, so a change of
    // state needs no separate reset.
    const QString why = shell::toQ(editor_.ReadOnlyMessage());
    readOnlyNote_->setText(why);
    readOnlyNote_->setVisible(!why.isEmpty());
    Button1->setToolTip(why);
}

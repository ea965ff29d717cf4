#include "admin/ui/form7.h"

#include <QAction>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/ui/picture.h"
#include "admin/ui/question_box.h"
#include "shell/dialogs.h"
#include "shell/error_box.h"
#include "shell/menu_bar_keys.h"
#include "shell/qstr.h"

namespace {

// The window is laid out in fixed pixels: the right-hand column ends at x = 840, leaving an 8
// pixel margin inside 848.
constexpr int kClientWidth = 848;
constexpr int kClientHeight = 391;
constexpr QSize kPictureBox(225, 137);

QFont fieldFont() {
    QFont font(QStringLiteral("Tahoma"));
    // A pixel size, not a point size, keeps the text in proportion to the fixed pixel geometry at
    // other screen resolutions.
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

// The parent owns the returned label, so callers may drop the pointer, as createFields() does for
// the captions it never changes.
QLabel* label(const QString& text, const QRect& geometry, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setGeometry(geometry);
    return result;
}

QPushButton* button(const QString& name, const QString& text, const QRect& geometry,
                    QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setObjectName(name);
    result->setGeometry(geometry);
    // Enter in a field must not press a button: "< Назад" would drop what was typed.
    result->setAutoDefault(false);
    return result;
}

// Message texts break lines with a carriage return; the message box breaks at line feeds.
QString boxText(const std::string& text) { return shell::toQ(text).replace(u'\r', u'\n'); }

}  // namespace

// Sets only the name and title; menu, fields and buttons wait for createContents(). The flags
// offer no maximize button, which suits a window of fixed size.
TForm7::TForm7(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Редактор вопросов"));
}

void TForm7::setVisible(bool visible) {
    // Must come before the base call: showing leads to showEvent(), FormActivate() and
    // applyElements(), which dereferences the widgets. Hiding a window that was never shown
    // creates nothing.
    if (visible) contents_.ensure();
    QDialog::setVisible(visible);
}

void TForm7::createContents() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    createMenu();
    layout->setMenuBar(findChild<QMenuBar*>());

    auto* area = new QWidget(this);
    area->setFixedSize(kClientWidth, kClientHeight);
    area->setFont(fieldFont());
    layout->addWidget(area);
    createFields(area);
    createPicturePanel(area);
    createButtons(area);

    setTabOrder(Memo1, otvet[0]);
    for (std::size_t k = 0; k < otvet.size(); ++k) {
        setTabOrder(otvet[k], bal[k]);
        if (k + 1 < otvet.size()) setTabOrder(bal[k], otvet[k + 1]);
    }
    setTabOrder(bal.back(), BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, BitBtn4);
    setTabOrder(BitBtn4, BitBtn5);
    applyElements();
}

void TForm7::createMenu() {
    auto* menuBar = new QMenuBar(this);
    menuBar->setAccessibleName(QStringLiteral("Меню редактора"));
    QMenu* N1 = menuBar->addMenu(QStringLiteral("Файл"));
    N1->setObjectName(QStringLiteral("N1"));
    // Adds one entry to the menu and wires it to a member handler. Entries without a shortcut pass
    // an empty key sequence.
    const auto item = [&](const char* name, const QString& caption, const QKeySequence& shortcut,
                          void (TForm7::*handler)()) {
        QAction* action = N1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    N2 =
        item("N2", QStringLiteral("Создать"), QKeySequence(Qt::CTRL | Qt::Key_N), &TForm7::N2Click);
    N3 = item("N3", QStringLiteral("Открыть "), QKeySequence(Qt::CTRL | Qt::Key_O),
              &TForm7::N3Click);
    N4 = item("N4", QStringLiteral("  Закрыть"), {}, &TForm7::N4Click);
    N5 = item("N5", QStringLiteral("Сохранить"), QKeySequence(Qt::SHIFT | Qt::Key_F12),
              &TForm7::N5Click);
    N6 = item("N6", QStringLiteral("  Сохранить как.."), {}, &TForm7::N6Click);
    // applyElements() has no state for this entry, so it stays enabled whatever the editor is
    // doing.
    N7 = item("N7", QStringLiteral("  Выход"), {}, &TForm7::N7Click);
}

void TForm7::createFields(QWidget* area) {
    label(QStringLiteral(" Вопрос №"), {8, 6, 80, 18}, area)->setObjectName("Label2");
    Label1 = label(QStringLiteral("1"), {88, 6, 40, 18}, area);
    Label1->setObjectName(QStringLiteral("Label1"));

    Memo1 = new QuestionBox(area);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Текст вопроса"));
    Memo1->setGeometry(8, 26, 585, 129);

    label(QStringLiteral(" Ответы:"), {4, 162, 80, 18}, area)->setObjectName("Label3");
    label(QStringLiteral("Баллы:"), {787, 162, 60, 18}, area)->setObjectName("Label4");
    const char* const letters[quiz::kAnswerCount] = {"A)", "B)", "C)", "D)"};
    for (int k = 0; k < quiz::kAnswerCount; ++k) {
        const int y = 184 + 32 * k;
        const auto index = static_cast<std::size_t>(k);
        label(QString::fromLatin1(letters[k]), {10, y + 2, 22, 20}, area)
            ->setObjectName(QStringLiteral("variant%1").arg(k + 1));
        otvet[index] = new QLineEdit(area);
        otvet[index]->setObjectName(QStringLiteral("otvet%1").arg(k + 1));
        otvet[index]->setGeometry(32, y, 753, 24);
        bal[index] = new QLineEdit(area);
        bal[index]->setObjectName(QStringLiteral("bal%1").arg(k + 1));
        bal[index]->setGeometry(791, y, 49, 24);
        const QString letter = QString::fromLatin1(letters[k]).chopped(1);
        otvet[index]->setAccessibleName(QStringLiteral("Ответ ") + letter);
        bal[index]->setAccessibleName(QStringLiteral("Баллы за ответ ") + letter);
    }
}

void TForm7::createPicturePanel(QWidget* area) {
    Panel1 = new QFrame(area);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(603, 6, kPictureBox.width() + 12, kPictureBox.height() + 12);
    // Both labels cover the same rectangle, 6 pixels inside the panel, so just one of them may be
    // visible at a time.
    for (QLabel** image : {&Image1, &Image2}) {
        *image = new QLabel(Panel1);
        (*image)->setGeometry(QRect(QPoint(6, 6), kPictureBox));
        (*image)->setAlignment(Qt::AlignCenter);
    }
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2->setObjectName(QStringLiteral("Image2"));
    // Set once here; ShowPlaceholder() later only has to make this label visible again.
    Image1->setPixmap(admin::ui::placeholderPicture(kPictureBox));
    Image2->hide();
}

void TForm7::createButtons(QWidget* area) {
    auto* panel = new QFrame(area);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(0, kClientHeight - 48, kClientWidth, 48);
    BitBtn1 = button("BitBtn1", QStringLiteral("< Назад"), {8, 9, 105, 30}, panel);
    BitBtn2 = button("BitBtn2", QStringLiteral("Вперед >"), {121, 9, 105, 30}, panel);
    BitBtn3 = button("BitBtn3", QStringLiteral("Сохранить"), {234, 9, 105, 30}, panel);
    BitBtn4 = button("BitBtn4", QStringLiteral("Добавить"), {347, 9, 105, 30}, panel);
    BitBtn5 = button("BitBtn5", QStringLiteral("Добавить картинку"),
                     {kClientWidth - 8 - 160, 9, 160, 30}, panel);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm7::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm7::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm7::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm7::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TForm7::BitBtn5Click);
}

QString TForm7::pictureFilter() { return admin::ui::pictureDialogFilter(); }

void TForm7::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    FormActivate();
    // The focus is given once the window is active and the window system done with showing it.
    focusPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (focusPending_ && isActiveWindow()) focusFirstControl();
        },
        Qt::QueuedConnection);
}

void TForm7::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && focusPending_)
        focusFirstControl();
}

void TForm7::focusFirstControl() {
    focusPending_ = false;
    // With no file every field is off: the menu bar holds all there is to do.
    if (Memo1->isEnabled())
        Memo1->setFocus(Qt::ActiveWindowFocusReason);
    else
        shell::enterMenuBar(this);
}

void TForm7::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the editor: only "  Выход" and the close box do.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepting and returning here keeps the key from QDialog, whose handler would reject the
        // dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm7::run(const std::function<void()>& operation) {
    shell::guarded(this, operation);
    // Handlers need no refresh of their own because it happens here, after the operation. The
    // message callbacks refresh earlier, since their boxes open while the operation is still
    // running.
    applyElements();
}

void TForm7::FormActivate() {
    run([this] { editor_.FormActivate(); });
}
void TForm7::BitBtn1Click() {
    run([this] { editor_.Back(); });
}
void TForm7::BitBtn2Click() {
    run([this] { editor_.Forward(); });
}
void TForm7::BitBtn3Click() {
    run([this] { editor_.Store(readFields()); });
}
void TForm7::BitBtn4Click() {
    run([this] { editor_.Add(); });
}
void TForm7::BitBtn5Click() {
    run([this] { editor_.ChoosePicture(); });
}
void TForm7::N2Click() {
    run([this] { editor_.New(); });
}
void TForm7::N3Click() {
    run([this] { editor_.Open(); });
}
void TForm7::N4Click() {
    run([this] { editor_.Close(); });
    focusFirstControl();
}
void TForm7::N5Click() {
    run([this] { editor_.Save(); });
}
void TForm7::N6Click() {
    run([this] { editor_.SaveAs(); });
}
void TForm7::N7Click() {
    bool leave = false;
    run([&] { leave = editor_.Leave(); });
    if (leave) accept();
}

void TForm7::applyElements() {
    const admin::EditorElements& e = editor_.Elements();
    N2->setEnabled(e.create);
    N3->setEnabled(e.open);
    N4->setEnabled(e.close);
    N5->setEnabled(e.save);
    N6->setEnabled(e.saveAs);
    Memo1->setEnabled(e.fields);
    for (QLineEdit* field : otvet) field->setEnabled(e.fields);
    for (QLineEdit* field : bal) field->setEnabled(e.fields);
    BitBtn1->setEnabled(e.back);
    BitBtn2->setEnabled(e.forward);
    BitBtn3->setEnabled(e.store);
    BitBtn4->setEnabled(e.add);
    BitBtn5->setEnabled(e.picture);
    Label1->setText(shell::toQ(e.number));
}

// Collects the text as typed, points included, without checking or converting numbers. The
// question is taken as the box wraps it, so a paragraph shown on three rows yields three lines.
admin::QuestionFields TForm7::readFields() const {
    admin::QuestionFields fields;
    fields.lines = Memo1->shownLines();
    for (std::size_t k = 0; k < otvet.size(); ++k) {
        fields.answers[k] = shell::fromQ(otvet[k]->text());
        fields.points[k] = shell::fromQ(bal[k]->text());
    }
    return fields;
}

// A box shows over the window as the operation has left it so far.
void TForm7::ShowMessage(const std::string& text) {
    applyElements();
    shell::dialogs().information(this, shell::applicationTitle(), boxText(text));
}

void TForm7::ShowError(const std::string& text) {
    applyElements();
    shell::showErrorBox(this, boxText(text));
}

TForm7::SaveAnswer TForm7::AskSave(const std::string& text) {
    applyElements();
    switch (shell::dialogs().askSave(this, shell::applicationTitle(), boxText(text))) {
        case shell::Dialogs::Answer::Ok:
            return SaveAnswer::Ok;
        case shell::Dialogs::Answer::No:
            return SaveAnswer::No;
        // Leaves the switch for the shared return below, so a value that matches no case also
        // counts as Cancel.
        case shell::Dialogs::Answer::Cancel:
            break;
    }
    return SaveAnswer::Cancel;
}

std::string TForm7::ChooseFileToOpen() {
    return shell::fromQ(shell::dialogs().openFile(this, QStringLiteral("Открыть"), QString()));
}

std::string TForm7::ChooseFileToSave() {
    return shell::fromQ(
        shell::dialogs().saveFile(this, QStringLiteral("Сохранить как"), QString()));
}

std::string TForm7::ChoosePicture() {
    return shell::fromQ(
        shell::dialogs().openFile(this, QStringLiteral("Выбор картинки"), pictureFilter()));
}

// A field keeps a text it already holds: each change is an event a screen reader takes as a
// move of the focus when it comes just before one.
void TForm7::ShowFields(const admin::QuestionFields& fields) {
    Memo1->setLines(fields.lines);
    const auto show = [](QLineEdit* field, const std::string& text) {
        const QString value = shell::toQ(text);
        if (field->text() != value) field->setText(value);
    };
    for (std::size_t k = 0; k < otvet.size(); ++k) {
        show(otvet[k], fields.answers[k]);
        show(bal[k], fields.points[k]);
    }
}

bool TForm7::ShowPicture(const std::string& path) {
    QString problem;
    const QPixmap picture = admin::ui::loadPicture(shell::toQ(path), kPictureBox, &problem);
    if (picture.isNull()) {
        // Swaps in the placeholder before the error box opens, so the previous question's picture
        // is not left standing behind the message.
        ShowPlaceholder();
        shell::showErrorBox(this, problem);
        return false;
    }
    // The pixmap is set while the placeholder is still up, and only then are the labels exchanged.
    Image2->setPixmap(picture);
    Image1->hide();
    Image2->show();
    return true;
}

void TForm7::ShowPlaceholder() {
    Image2->hide();
    // Releases the old pixmap, so a hidden label keeps no picture in memory.
    Image2->clear();
    Image1->show();
}

// The box is turned on by the operation under way: its elements are applied first.
void TForm7::FocusQuestionBox() {
    applyElements();
    Memo1->setFocus(Qt::OtherFocusReason);
}

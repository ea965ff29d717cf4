#include "app/browser/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QToolButton>

#include "app/browser/browser_view.h"
#include "app/image_list.h"

namespace {

// The button belongs to parent; the layout only places it. Its face is an icon, so the accessible
// name gives screen readers something to say.
QToolButton* addButton(QHBoxLayout* layout, QWidget* parent, int picture, const QString& name,
                       const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setIcon(image_list::icon(picture));
    button->setAccessibleName(name);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    layout->addWidget(button);
    return button;
}

}  // namespace

FindBar::FindBar(BrowserView* view, QWidget* parent)
    : QWidget(parent), view_(view), field_(new QLineEdit(this)), result_(new QLabel(this)) {
    setObjectName(QStringLiteral("FindBar"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(4);

    auto* caption = new QLabel(QStringLiteral("Найти на странице:"), this);
    layout->addWidget(caption);
    field_->setObjectName(QStringLiteral("FindField"));
    field_->setClearButtonEnabled(true);
    // The clear button is a child that setClearButtonEnabled has just made, so this loop must
    // follow that call.
    for (auto* clear : field_->findChildren<QToolButton*>()) {
        clear->setAccessibleName(QStringLiteral("Очистить поле поиска"));
    }
    field_->setMinimumWidth(220);
    field_->installEventFilter(this);
    caption->setBuddy(field_);
    layout->addWidget(field_);
    previous_ =
        addButton(layout, this, image_list::kFindPrevious, QStringLiteral("Предыдущее совпадение"),
                  QStringLiteral("Предыдущее совпадение (Shift+Enter)"));
    previous_->setObjectName(QStringLiteral("FindPrevious"));
    next_ = addButton(layout, this, image_list::kFindNext, QStringLiteral("Следующее совпадение"),
                      QStringLiteral("Следующее совпадение (Enter)"));
    next_->setObjectName(QStringLiteral("FindNext"));
    result_->setObjectName(QStringLiteral("FindResult"));
    result_->setMinimumWidth(110);
    layout->addWidget(result_);
    layout->addStretch(1);
    QToolButton* close =
        addButton(layout, this, image_list::kFindClose, QStringLiteral("Закрыть поиск"),
                  QStringLiteral("Закрыть (Esc)"));

    connect(field_, &QLineEdit::textChanged, this, [this] { find({}); });
    connect(next_, &QToolButton::clicked, this, [this] { find({}); });
    connect(previous_, &QToolButton::clicked, this, [this] { find(QWebEnginePage::FindBackward); });
    connect(close, &QToolButton::clicked, this, &FindBar::dismiss);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc closes the bar only while the focus is in it or in one of its children; elsewhere in the
    // window the key keeps its own meaning.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::dismiss);
    // Must come after both buttons are made, as it disables them.
    showNoText();
    hide();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find(key->modifiers() & Qt::ShiftModifier ? QWebEnginePage::FindBackward
                                                      : QWebEnginePage::FindFlags());
            // Returning true keeps the key from the field, as the search has already used it up.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::open() {
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    // The text outlives dismiss, which took its highlighting away, so it has to be searched again
    // here.
    if (!field_->text().isEmpty()) find({});
}

void FindBar::showFor(const QString& text) {
    show();
    if (field_->text() == text) {
        find({});
    } else {
        field_->setText(text);  // finds it
    }
}

void FindBar::dismiss() {
    hide();
    view_->findText(QString());
    showNoText();
    view_->setFocus(Qt::OtherFocusReason);
}

// Searching the same text again moves to the next match, or to the previous one with FindBackward,
// which is how the buttons and Enter step through the page.
void FindBar::find(QWebEnginePage::FindFlags flags) {
    const QString text = field_->text();
    if (text.isEmpty()) {
        view_->findText(QString());
        showNoText();
        return;
    }
    // The answer may come when the bar is gone; the guarded pointer then reads null.
    const QPointer<FindBar> self(this);
    view_->findText(text, flags, [self, text](int matchCount, int activeMatch) {
        // A late answer for a text that has changed since is dropped.
        if (self && self->field_->text() == text) self->showResult(matchCount, activeMatch);
    });
}

void FindBar::showResult(int matchCount, int activeMatch) {
    matchCount_ = matchCount;
    activeMatch_ = activeMatch;
    previous_->setEnabled(matchCount_ > 0);
    next_->setEnabled(matchCount_ > 0);
    if (matchCount_ == 0) {
        result_->setText(QStringLiteral("Не найдено"));
        QPalette notFound = field_->palette();
        notFound.setColor(QPalette::Base, QColor(246, 211, 211));
        field_->setPalette(notFound);
    } else {
        // With activeMatch 3 and matchCount 12 this reads "3 из 12".
        result_->setText(QStringLiteral("%1 из %2").arg(activeMatch_).arg(matchCount_));
        // An empty palette lifts the pink of a failed search and lets the field inherit its
        // colours again.
        field_->setPalette(QPalette());
    }
    Q_EMIT resultShown(matchCount_, activeMatch_);
}

void FindBar::showNoText() {
    matchCount_ = 0;
    activeMatch_ = 0;
    previous_->setEnabled(false);
    next_->setEnabled(false);
    result_->clear();
    field_->setPalette(QPalette());
}

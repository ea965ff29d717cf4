#include "app/form8.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/course_search_target.h"
#include "app/search_result_delegate.h"
#include "shell/error_box.h"
#include "shell/qstr.h"

namespace {

// More than anyone reads through; the best come first.
constexpr std::size_t kShownResults = 50;
constexpr int kReadyPollMilliseconds = 30;

QString richText(const search::SearchResult& result) {
    QString text = QStringLiteral("<b>%1</b>").arg(shell::toQ(result.title).toHtmlEscaped());
    if (!result.place.empty()) {
        text += QStringLiteral("<br><span style=\"color:#555555\">%1</span>")
                    .arg(shell::toQ(result.place).toHtmlEscaped());
    }
    text += QStringLiteral("<br>");
    for (const search::SnippetPart& part : result.snippet.parts) {
        const QString escaped = shell::toQ(part.text).toHtmlEscaped();
        text += part.marked
                    ? QStringLiteral("<b style=\"background-color:#ffe37a\">%1</b>").arg(escaped)
                    : escaped;
    }
    return text;
}

// What a screen reader reads: title, place, then the text around the match.
QString spokenText(const search::SearchResult& result) {
    QStringList parts{shell::toQ(result.title)};
    if (!result.place.empty()) parts << shell::toQ(result.place);
    parts << shell::toQ(search::PlainText(result.snippet));
    return parts.join(QStringLiteral(". "));
}

}  // namespace

TForm8::TForm8(CourseSearchTarget& target, std::filesystem::path folder, QWidget* parent)
    : QDialog(parent), target_(target), search_(std::move(folder)) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Поиск по всему курсу"));
    resize(560, 520);
}

void TForm8::setVisible(bool visible) {
    if (visible) {
        contents_.ensure();
        search_.Start();
    }
    QDialog::setVisible(visible);
    if (visible) {
        Edit1->setFocus(Qt::OtherFocusReason);
        Edit1->selectAll();
    }
}

void TForm8::createContents() {
    auto* layout = new QVBoxLayout(this);
    auto* wordsLabel = new QLabel(QStringLiteral("&Слова для поиска:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Слова для поиска"));
    Edit1->setPlaceholderText(QStringLiteral("порт, LSR, \"регистр данных\""));
    Edit1->setClearButtonEnabled(true);
    wordsLabel->setBuddy(Edit1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* resultsLabel = new QLabel(QStringLiteral("&Найденные страницы:"), this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // A list takes no name from its label.
    ListBox1->setAccessibleName(QStringLiteral("Найденные страницы"));
    ListBox1->setItemDelegate(new SearchResultDelegate(ListBox1));
    ListBox1->setWordWrap(true);
    ListBox1->setUniformItemSizes(false);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resultsLabel->setBuddy(ListBox1);
    layout->addWidget(wordsLabel);
    layout->addWidget(Edit1);
    layout->addWidget(Label1);
    layout->addWidget(resultsLabel);
    layout->addWidget(ListBox1, 1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kReadyPollMilliseconds);
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (!search_.Ready()) return;
        Timer1->stop();
        Edit1Change();
    });
    Edit1->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm8::Edit1Change);
    connect(Edit1, &QLineEdit::returnPressed, this,
            [this] { shell::guarded(this, [this] { ListBox1DblClick(); }); });
    connect(ListBox1, &QListWidget::itemActivated, this,
            [this] { shell::guarded(this, [this] { ListBox1DblClick(); }); });
}

bool TForm8::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && ListBox1->count() > 0) {
        ListBox1->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm8::Edit1Change() {
    contents_.ensure();
    const std::string words = shell::fromQ(Edit1->text());
    if (search::ParseQuery(words).Empty()) {
        found_.clear();
        ListBox1->clear();
        Label1->clear();
        return;
    }
    if (!search_.Ready()) {
        // Typing goes on while the index is built; the search runs once it is ready.
        search_.Start();
        showCount(QStringLiteral("Поиск готовится…"));
        Timer1->start();
        return;
    }
    try {
        found_ = search_.Search(words, kShownResults);
    } catch (const std::exception& error) {
        found_.clear();
        ListBox1->clear();
        showCount(QString::fromUtf8(error.what()));
        return;
    }
    ListBox1->clear();
    for (const search::SearchResult& result : found_) {
        auto* item = new QListWidgetItem(ListBox1);
        item->setData(Qt::DisplayRole, shell::toQ(result.title));
        item->setData(SearchResultDelegate::kRichTextRole, richText(result));
        item->setData(Qt::AccessibleTextRole, spokenText(result));
        item->setToolTip(shell::toQ(result.file.string()));
    }
    if (!found_.empty()) ListBox1->setCurrentRow(0);
    showCount(found_.empty() ? QStringLiteral("Ничего не найдено")
                             : QStringLiteral("Найдено страниц: %1").arg(found_.size()));
}

void TForm8::showCount(const QString& text) {
    if (Label1->text() == text) return;
    Label1->setText(text);
    // A screen reader hears the count while the focus stays in the field.
    QAccessibleEvent changed(Label1, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent alert(Label1, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void TForm8::ListBox1DblClick() {
    contents_.ensure();
    const int row = ListBox1->currentRow() >= 0 ? ListBox1->currentRow() : 0;
    if (row >= static_cast<int>(found_.size())) return;
    target_.OpenFoundPage(found_[static_cast<std::size_t>(row)]);
}

#include "admin/ui/question_box.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include "shell/qstr.h"

QuestionBox::QuestionBox(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than a row is broken too; without a scroll bar its end would be out of sight.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next field instead of entering a tab character.
    setTabChangesFocus(true);
}

std::vector<std::string> QuestionBox::shownLines() const {
    std::vector<std::string> lines;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // Blocks are laid out lazily, so one not yet drawn might otherwise report no lines.
        if (layout) layout->ensureBlockLayout(block);
        const QTextLayout* text = block.layout();
        const QString paragraph = block.text();
        // Without layout the paragraph goes out whole, as one line.
        if (!text || text->lineCount() == 0) {
            lines.push_back(shell::fromQ(paragraph));
            continue;
        }
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            QString shown = paragraph.mid(line.textStart(), line.textLength());
            // The blanks at a wrap belong to neither line on the screen.
            if (i + 1 < text->lineCount()) {
                while (!shown.isEmpty() && shown.back().isSpace()) shown.chop(1);
            }
            lines.push_back(shell::fromQ(shown));
        }
    }
    return lines;
}

void QuestionBox::setLines(const std::vector<std::string>& lines) {
    QStringList paragraphs;
    for (const std::string& line : lines) paragraphs << shell::toQ(line);
    const QString text = paragraphs.join(u'\n');
    if (toPlainText() != text) setPlainText(text);
}

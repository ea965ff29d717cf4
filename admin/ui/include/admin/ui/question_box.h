#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

// The question box: plain text wrapped at the box's width, without scroll bars. Each line the
// box shows is one line of the question.
class QuestionBox final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit QuestionBox(QWidget* parent = nullptr);

    // The lines as the box shows them, wrapped lines split where the box wraps them.
    std::vector<std::string> shownLines() const;
    // One paragraph per line.
    void setLines(const std::vector<std::string>& lines);
};

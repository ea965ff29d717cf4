#pragma once

#include <QWebEnginePage>
#include <QWidget>

class QLabel;
class QLineEdit;
class BrowserView;
class QToolButton;

// The viewer's find bar: a text field, next and previous, the number of matches, Esc to close.
// The engine highlights every match in the page and the current one apart.
class FindBar final : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(BrowserView* view, QWidget* parent = nullptr);

    // Shows the bar with the field focused and its text selected, and finds that text again.
    void open();
    // Shows the bar with `text` in the field and finds it, the focus left where it is.
    void showFor(const QString& text);
    // Hides the bar, takes the highlighting away and gives the focus back to the page.
    void dismiss();

    QLineEdit* field() const { return field_; }
    int matchCount() const { return matchCount_; }
    int activeMatch() const { return activeMatch_; }

Q_SIGNALS:
    void resultShown(int matchCount, int activeMatch);

private:
    void find(QWebEnginePage::FindFlags flags);
    void showResult(int matchCount, int activeMatch);
    void showNoText();
    bool eventFilter(QObject* watched, QEvent* event) override;

    BrowserView* view_;
    QLineEdit* field_;
    QToolButton* previous_;
    QToolButton* next_;
    QLabel* result_;
    int matchCount_ = 0;
    int activeMatch_ = 0;
};

#pragma once

#include <QWebEnginePage>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;
class QWebEngineView;

// The viewer's find bar: a text field, next and previous, the number of matches, Esc to close.
// The engine highlights every match in the page and the current one apart.
class FindBar final : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWebEngineView* view, QWidget* parent = nullptr);

    // Shows the bar with the field focused and its text selected, and finds that text again.
    void open();
    // Hides the bar, takes the highlighting away and gives the focus back to the page.
    void dismiss();

    QLineEdit* field() const { return field_; }
    int matchCount() const { return matchCount_; }
    int activeMatch() const { return activeMatch_; }

signals:
    void resultShown(int matchCount, int activeMatch);

private:
    void find(QWebEnginePage::FindFlags flags);
    void showResult(const QWebEngineFindTextResult& result);
    void showNoText();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWebEngineView* view_;
    QLineEdit* field_;
    QToolButton* previous_;
    QToolButton* next_;
    QLabel* result_;
    int matchCount_ = 0;
    int activeMatch_ = 0;
};

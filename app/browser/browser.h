#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

class BrowserView;

// The page viewer of the main window. It offers the operations the program calls on it;
// errors are thrown as std::runtime_error for the caller to swallow or report.
class Browser final : public QWidget {
    Q_OBJECT
public:
    // Command identifiers of ExecWB.
    enum Command {
        SaveAs = 4,
        Print = 6,
        PrintPreview = 7,
        PageSetup = 8,
        Cut = 11,
        Copy = 12,
        Paste = 13,
        Undo = 15,
        Zoom = 19,
    };
    static constexpr int kDontPromptUser = 2;
    static constexpr int kReadyStateLoading = 1;
    static constexpr int kReadyStateComplete = 4;

    explicit Browser(QWidget* parent = nullptr);

    // A web address, or a local file by its full path.
    void Navigate(const QString& address);
    void GoBack();
    void GoForward();
    void Refresh();
    void ExecWB(int command, int option, const QVariant& input = QVariant());
    int ReadyState() const { return readyState_; }
    // Whether a document is shown, and giving the keyboard focus to it.
    bool HasDocument() const;
    void FocusDocument();

    BrowserView* view() const { return view_; }
    QString currentAddress() const;

    // Text sizes of the five-step scale, level 2 being normal.
    static int textSizePixels(int level);

signals:
    void loadCompleted(bool ok);

private:
    BrowserView* view_;
    int readyState_ = 0;
};

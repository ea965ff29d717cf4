#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <memory>

class BrowserView;
class FindBar;
class PageAccessInterceptor;
class PageCopy;
class PageEncoding;
class PagePrinter;
class PrintDialogs;

// The page viewer of the main window. It offers the operations the program calls on it;
// errors are thrown as std::runtime_error for the caller to swallow or report. Ctrl+F in the
// viewer opens its find bar.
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
    ~Browser() override;

    // A web address, or a local file by its full path.
    void Navigate(const QString& address);
    // A page file the user chose ("Открыть..."), once it proves a regular file of a page's size;
    // the page loads files from its own folder only.
    void OpenFile(const QString& path);
    // The course folder Info/: local pages other than opened ones load files from it only.
    void setCourseFolder(const QString& folder);
    void GoBack();
    void GoForward();
    void Refresh();
    void ExecWB(int command, int option, const QVariant& input = QVariant());
    int ReadyState() const { return readyState_; }
    // Whether a document is shown, and giving the keyboard focus to it.
    bool HasDocument() const;
    void FocusDocument();

    // Once `page` is shown, completely loaded, has the find bar find `text` in it: every match
    // highlighted, the first scrolled into view. A later call replaces an earlier one.
    void FindOnPage(const QUrl& page, const QString& text);

    BrowserView* view() const { return view_; }
    FindBar* findBar() const { return findBar_; }
    PagePrinter* printer() const { return printer_; }
    void setPrintDialogs(std::unique_ptr<PrintDialogs> dialogs);
    QString currentAddress() const;
    // The page the user's commands (reload, save, print) act on: the shown one, unless a page led
    // the top page to an address the rules refused; then the last page they allowed.
    QUrl commandAddress() const;
    // The text size of the five-step scale last set, 2 being normal.
    int textSizeLevel() const { return textSizeLevel_; }

    // Text sizes of the five-step scale, level 2 being normal.
    static int textSizePixels(int level);

Q_SIGNALS:
    void loadCompleted(bool ok);
    // A page written by "save as" is complete, or failed.
    void saveFinished(const QString& path, bool ok);

private:
    void load(const QUrl& url);
    void setTextSize(int level);
    void SaveAsDialog();
    void OpenFindBar();
    // The shown page's text in «Текст страницы» (F7), once the page has given it.
    void OpenPageText();

    BrowserView* view_;
    PageEncoding* encoding_;
    PageAccessInterceptor* access_;
    PageCopy* copy_;
    FindBar* findBar_;
    PagePrinter* printer_;
    QMetaObject::Connection pendingFind_;
    QUrl allowed_;
    int readyState_ = 0;
    int textSizeLevel_ = 2;
};

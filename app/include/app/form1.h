#pragma once

#include <QMainWindow>
#include <QSize>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/course_search_target.h"
#include "app/logic/course_folder_reads.h"
#include "app/tree_search_target.h"
#include "course/navigation.h"
#include "course/table.h"
#include "course/tree.h"
#include "stand/stand_ports.h"

class Browser;
class ExternalBrowser;
namespace stand::ui {
class StandPanel;
}
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm7;
class TForm8;
class TAbout;

struct MainWindowOptions {
    // Folder of the program, ending in '/'; the course lies in its Info/ folder.
    QString programDir;
    // Drive the simulated stand even where real port devices exist.
    bool forceSimulatedStand = false;
    // The devices behind COM1 and LPT1 for this run; empty for the automatic choice.
    QString comDevice;
    QString lptDevice;
    // Write the course table even where its folder's mount keeps locks on this machine.
    bool singleWriter = false;
    // The system calls that reach the port devices; the machine's own when null (tests put a
    // fake here).
    stand::DeviceCalls* deviceCalls = nullptr;
};

// The other windows the main window shows modally.
struct MainWindowDialogs {
    TForm2* form2 = nullptr;
    TForm3* form3 = nullptr;
    TForm4* form4 = nullptr;
    TForm5* form5 = nullptr;
    TForm7* form7 = nullptr;
    TAbout* about = nullptr;
    TForm8* form8 = nullptr;
};

// The main window: course table, contents tree, page viewer, stand panels.
class TForm1 final : public QMainWindow,
                     public TreeSearchTarget,
                     public CourseSearchTarget,
                     private course::PageSink {
    Q_OBJECT
public:
    explicit TForm1(MainWindowOptions options, QWidget* parent = nullptr);
    ~TForm1() override;

    void setDialogs(const MainWindowDialogs& dialogs) { dialogs_ = dialogs; }

    course::Table& courseTable() { return TzDbf1; }
    Browser* browser() const { return browser_; }
    QTreeWidget* treeView() const { return TreeView1; }
    QToolBar* toolBar() const { return ToolBar1; }
    QMenuBar* mainMenu() const { return Menu1; }
    QMenu* dropDownMenu() const { return PopupMenu3; }
    const course::PageState& pageState() const { return page_; }
    // The course folder, Info/ in the program's folder.
    std::filesystem::path courseFolder() const;
    // The stand section's panels, in the order of their table.
    std::vector<QWidget*> standPanels() const;
    // The stand panel of a class, such as PanelLPT.
    template <class Panel>
    Panel* standPanel() const {
        return findChild<Panel*>();
    }
    stand::StandPorts& standPorts() { return *ports_; }

    // Fills the contents tree for a section key.
    void TreeviewDownLoad(const std::string& key);
    // Opens the page of the node selected last.
    void TreeView1Click();

    // Leaving with the exit question.
    void ToolButton11Click();

    // Viewer commands.
    void ToolButton4Click();
    void OpenInExternalBrowser(const std::string& address);
    void setExternalBrowser(std::unique_ptr<ExternalBrowser> browser);
    int zoomLevel() const { return ZoomLevel; }
    bool openExternally() const { return OpenExternally; }

    // Layout.
    void N66Click();
    void N4Click();

    // Search in the shown page: waits for the page, focuses it and opens the viewer's find bar.
    void N84Click();
    static constexpr int kPageWaitMilliseconds = 15000;

    // TreeSearchTarget
    std::vector<std::string> NodeTitles() const override;
    void OpenNode(int index) override;

    // CourseSearchTarget
    void OpenFoundPage(const search::SearchResult& result) override;

Q_SIGNALS:
    // The window is closing; waits inside handlers end.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr QSize kToolButtonSize{79, 36};
    static constexpr int kToolBarThickness = 40;
    static constexpr int kTreeWidth = 225;
    static constexpr QSize kIconOnlyButtonSize{36, 36};

    void FormCreate();
    // The status bar says when the course table's locks stay on this machine, and what follows.
    void showTableLocks();
    void createMenus();
    void createToolBar();
    void createCentralArea();
    QAction* addSection(const QString& caption, const std::string& key, int picture);
    QToolButton* addToolButton(const QString& name, const QString& caption, int picture);
    // form1_viewer_commands.cpp
    void createFileMenu(QMenu* File1);
    void createEditMenu(QMenu* Edit1);
    void createTreePopup();
    void connectViewerButtons();
    void N81Click();
    void N86Click();
    // form1_layout.cpp
    void createTreePlacementMenu(QMenu* N57);
    void createToolBarPlacementMenu(QMenu* N3);
    void createToolBarPopup();
    void dockTree(Qt::Edge edge);
    void dockToolBar(Qt::ToolBarArea area);
    void N82Click();
    QAction* toolBarItem(const QToolButton* button) const;

    void showContentSection(const std::string& key);
    void TreeView1Change(QTreeWidgetItem* current);
    void N9Click();
    void N14Click();
    // A section command's fill: the table is read again from the file first.
    void reloadTree(const std::string& key);
    // The status bar's note that the course folder cannot be read, shown or hidden.
    void showFolderUnreadable(bool unreadable);
    void showAbout();
    // The search of the whole course, kept from one showing to the next.
    void showCourseSearch();
    void AppDeactivate();
    void bindTree();

    // The stand section left: the page viewer takes the panels' place again.
    void leaveStand();
    void showPortsOnPanels();
    // Shows one stand panel and hides the others.
    void showStandPanel(const QWidget* shown);
    static void focusFirstControl(QWidget* panel);

    void ShowStandNode(int node) override;
    void OpenAddress(const std::string& address) override;

    MainWindowOptions options_;
    std::unique_ptr<ExternalBrowser> externalBrowser_;
    // The node the tree's pop-up menu was opened on, -1 for none.
    int popupIndex_ = -1;
    MainWindowDialogs dialogs_;
    course::PageState page_;
    course::ContentsTree contents_;
    bool OpenExternally = false;
    int ZoomLevel = 2;
    // Pages sent to the viewer or an external browser so far.
    int addressesOpened_ = 0;

    course::Table TzDbf1;
    logic::CourseFolderReads folderReads_;
    QLabel* folderNote_ = nullptr;
    QMenuBar* Menu1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    Browser* browser_ = nullptr;
    std::unique_ptr<stand::StandPorts> ports_;
    struct StandPanelSlot {
        int node;
        stand::ui::StandPanel* panel;
    };
    std::vector<StandPanelSlot> standPanels_;
    QStatusBar* sStatusBar1 = nullptr;

    QAction* N5 = nullptr;
    QAction* N7 = nullptr;
    QAction* N9 = nullptr;
    QAction* N14 = nullptr;
    QAction* N84 = nullptr;
    QMenu* N57 = nullptr;
    QAction* N66 = nullptr;
    QMenu* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N81 = nullptr;
    QAction* N82 = nullptr;

    QToolButton* ToolButton6 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolButton* ToolButton9 = nullptr;
    std::vector<QToolButton*> toolButtons_;
};

/*
 * Declares the main window with the start options and the dialog pointers it is given. Options
 * arrive at construction, while dialogs are handed over later through setDialogs and looked up
 * when a command needs them. The menu, tree and viewer handlers share page_, which holds the
 * program folder, section key and selected index, and contents_, whose indexes the tree items
 * carry.
 */
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <string>

#include "course/navigation.h"
#include "course/table.h"
#include "course/tree.h"
#include "stand/stand_ports.h"

class Browser;
class PanelCOM;
class PanelLPT;
class QAction;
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
class TAbout;

struct MainWindowOptions {
    // Folder of the program, ending in '/'; the course lies in its Info/ folder.
    QString programDir;
    // Drive the simulated stand even where real port devices exist.
    bool forceSimulatedStand = false;
};

// The other windows the main window shows modally.
struct MainWindowDialogs {
    // Each pointer is tested before exec(), so a dialog that was not supplied is simply not
    // opened.
    TForm2* form2 = nullptr;
    TForm3* form3 = nullptr;
    TForm4* form4 = nullptr;
    TForm5* form5 = nullptr;
    TForm7* form7 = nullptr;
    TAbout* about = nullptr;
};

// The main window: course table, contents tree, page viewer, stand panels.
class TForm1 final : public QMainWindow, private course::PageSink {
    Q_OBJECT
public:
    // Builds the widgets and loads the course. A standard exception during loading is shown in an
    // error box and does not leave the constructor.
    explicit TForm1(MainWindowOptions options, QWidget* parent = nullptr);
    ~TForm1() override;

    // Copies the pointers without taking ownership; the dialogs must stay alive as long as the
    // window can open them.
    void setDialogs(const MainWindowDialogs& dialogs) { dialogs_ = dialogs; }

    course::Table& courseTable() { return TzDbf1; }
    Browser* browser() const { return Browser_; }
    QTreeWidget* treeView() const { return TreeView1; }
    QToolBar* toolBar() const { return ToolBar1; }
    QMenuBar* mainMenu() const { return Menu1; }
    QMenu* dropDownMenu() const { return PopupMenu3; }
    const course::PageState& pageState() const { return page_; }
    const course::ContentsTree& contents() const { return contents_; }
    ::PanelLPT* panelLPT() const { return PanelLPT; }
    ::PanelCOM* panelCOM() const { return PanelCOM; }
    stand::StandPorts& standPorts() { return *Ports; }

    // Fills the contents tree for a section key.
    void TreeviewDownLoad(const std::string& key);
    // Opens the page of the node selected last.
    void TreeView1Click();
    // Changes the stored index only: the tree's current node stays, and no page opens until
    // TreeView1Click is called.
    void setSelectedIndex(int index) { page_.selectedIndex = index; }

    // Leaving with the exit question.
    void ToolButton11Click();

private:
    void FormCreate();
    void createMenus();
    void createToolBar();
    void createCentralArea();
    QAction* addSection(const QString& caption, const std::string& key);
    QToolButton* addToolButton(const QString& name, const QString& caption, int picture);
    void showContentSection(const std::string& key);
    void TreeView1Change(QTreeWidgetItem* current);
    void N9Click();
    void N14Click();
    void showAbout();
    void AppDeactivate();
    void bindTree();

    // Callbacks for course::OpenSelectedPage. The base class is private, so only the window itself
    // can pass itself on as a sink.
    void ShowStandPanel(course::StandPanel panel) override;
    void OpenAddress(const std::string& address) override;

    MainWindowOptions options_;
    MainWindowDialogs dialogs_;
    course::PageState page_;
    // Rebuilt together with the tree items, so that an item's stored index always refers to the
    // present entries.
    course::ContentsTree contents_;
    // Follows the check mark of N81 and decides in OpenAddress where a page opens.
    bool OpenExternally = false;
    int ZoomLevel = 2;

    course::Table TzDbf1;
    // The widget pointers below do not own anything: Qt parents delete the widgets. They are null
    // until the create methods run.
    QMenuBar* Menu1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    Browser* Browser_ = nullptr;
    std::unique_ptr<stand::StandPorts> Ports;
    ::PanelLPT* PanelLPT = nullptr;
    ::PanelCOM* PanelCOM = nullptr;
    QStatusBar* sStatusBar1 = nullptr;

    QAction* N5 = nullptr;
    QAction* N7 = nullptr;
    QAction* N9 = nullptr;
    QAction* N14 = nullptr;
};

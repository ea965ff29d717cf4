#include "app/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <vector>

#include "admin/ui/form4.h"
#include "admin/ui/form7.h"
#include "app/about.h"
#include "app/browser/browser.h"
#include "app/browser/external_browser.h"
#include "app/contents_item.h"
#include "app/form2.h"
#include "app/form3.h"
#include "app/image_list.h"
#include "app/logic/course_folder_reads.h"
#include "app/skin/brushed_metal.h"
#include "quiz/ui/form5.h"
#include "shell/accessibility.h"
#include "shell/dialogs.h"
#include "shell/error_box.h"
#include "shell/menu_bar_keys.h"
#include "shell/qstr.h"
#include "shell/spoken_changes.h"
#include "stand/stand_entry.h"
#include "stand/ui/stand_panels.h"

namespace {

// The right mouse button only opens the contents tree's pop-up menu: it moves no selection, so
// it opens no page.
class RightButtonSelectsNothing final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true ends the delivery here, so the tree never sees a right press, release or
    // double click. The context menu request is a separate event type and falls through to the
    // default branch, which is why the pop-up menu still opens.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) return true;
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

TForm1::TForm1(MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)), externalBrowser_(makeSystemBrowser()) {
    setObjectName(QStringLiteral("Form1"));
    resize(920, 600);
    move(72, 72);
    setPalette(QPalette(QColor(215, 215, 215)));
    // The skin brushes the window's colour when the window is first shown; the texture is made
    // meanwhile.
    skin::prepareBrushedMetal(palette().color(QPalette::Window));
    // The order of these calls matters: createToolBar attaches PopupMenu3 made by createMenus,
    // createTreePopup uses TreeView1 from createCentralArea, and the last two need the buttons
    // that createToolBar made.
    createMenus();
    createToolBar();
    createCentralArea();
    createTreePopup();
    createToolBarPopup();
    connectViewerButtons();
    sStatusBar1 = new QStatusBar(this);
    sStatusBar1->setFixedHeight(25);
    setStatusBar(sStatusBar1);
    shell::nameInnerControls(this);
    // Runs last because its steps use Browser_ and TreeView1, which must exist by then.
    FormCreate();
}

TForm1::~TForm1() {
    // The panels work on ports_, which goes before the window's children.
    for (const StandPanelSlot& slot : standPanels_) delete slot.panel;
}

void TForm1::FormCreate() {
    // A step that fails is reported and the remaining steps are skipped.
    const std::vector<std::function<void()>> steps{
        [this] {
            QString dir = options_.programDir;
            if (!dir.endsWith(u'/')) dir += u'/';
            page_.programDir = shell::fromQ(dir);
            browser_->setCourseFolder(dir + QStringLiteral("Info/"));
        },
        [this] {
            browser_->Navigate(shell::toQ(page_.programDir) + QStringLiteral("Info/index.html"));
        },
        [this] {
            TzDbf1.SetSingleWriter(options_.singleWriter);
            TzDbf1.Open(page_.programDir + "Info/table.dbf");
            showTableLocks();
        },
        [this] { setWindowTitle(QStringLiteral("Тальмирон")); },
        [this] {
            page_.currentSection = course::kTheory;
            TreeviewDownLoad(course::kTheory);
        },
        [this] {
            connect(qApp, &QGuiApplication::applicationStateChanged, this,
                    [this](Qt::ApplicationState state) {
                        if (state != Qt::ApplicationActive) AppDeactivate();
                    });
        },
    };
    for (const auto& step : steps) {
        try {
            step();
        } catch (const std::exception& error) {
            shell::showErrorBox(this, QString::fromUtf8(error.what()));
            return;
        }
    }
}

void TForm1::showTableLocks() {
    if (!TzDbf1.LocksStayLocal()) return;
    const bool readOnly = TzDbf1.ReadOnly();
    auto* note = new QLabel(readOnly ? QStringLiteral("Таблица курса открыта только для чтения: "
                                                      "блокировки её папки не доходят до сервера")
                                     : QStringLiteral("Блокировки таблицы действуют только на "
                                                      "этом компьютере"),
                            sStatusBar1);
    note->setObjectName(QStringLiteral("TableLocksNote"));
    note->setToolTip(readOnly ? shell::toQ(TzDbf1.ReadOnlyReason())
                              : QStringLiteral("Программа запущена с параметром --single-writer: "
                                               "не меняйте таблицу курса из других копий "
                                               "программы, пока открыта эта."));
    note->setAccessibleName(note->text());
    note->setAccessibleDescription(note->toolTip());
    sStatusBar1->addWidget(note, 1);
}

void TForm1::AppDeactivate() {
    // Losing the focus to another program changes nothing.
}

// Adds a menu bar item that switches to the section with the given key. The key is captured by
// value, since the handler runs long after this call has returned. Menu1 must already be set.
QAction* TForm1::addSection(const QString& caption, const std::string& key, int picture) {
    QAction* action = Menu1->addAction(image_list::icon(picture), caption);
    connect(action, &QAction::triggered, this,
            [this, key] { shell::guarded(this, [this, key] { showContentSection(key); }); });
    return action;
}

// Each item of the main menu has a mnemonic of its own (Alt and the underlined letter); the
// caption shown and its accessible name are the text without the mark.
void TForm1::createMenus() {
    Menu1 = menuBar();
    Menu1->setAccessibleName(QStringLiteral("Главное меню"));
    shell::openByF10(Menu1);
    addSection(QStringLiteral("&Теоретический материал"), course::kTheory, image_list::kTheory);
    N5 = addSection(QStringLiteral("&Лабораторные работы"), course::kLab, image_list::kLab);
    N14 = Menu1->addAction(image_list::icon(image_list::kStand),
                           QStringLiteral("Лабораторный &стенд"));
    connect(N14, &QAction::triggered, this,
            [this] { shell::guarded(this, [this] { N14Click(); }); });
    N9 = Menu1->addAction(image_list::icon(image_list::kTesting), QStringLiteral("Т&естирование"));
    connect(N9, &QAction::triggered, this, [this] { shell::guarded(this, [this] { N9Click(); }); });
    N7 = addSection(QStringLiteral("&Полезные ссылки"), course::kLinks, image_list::kLinks);

    QMenu* N83 = Menu1->addMenu(image_list::icon(image_list::kSearch), QStringLiteral("П&оиск"));
    N84 = N83->addAction(image_list::icon(image_list::kFindInText), QStringLiteral("В тексте"));
    N84->setObjectName(QStringLiteral("N84"));
    connect(N84, &QAction::triggered, this,
            [this] { shell::guarded(this, [this] { N84Click(); }); });
    QAction* N85 =
        N83->addAction(image_list::icon(image_list::kFindInTree), QStringLiteral("В справочниках"));
    connect(N85, &QAction::triggered, this, [this] {
        if (dialogs_.form3) dialogs_.form3->exec();
    });
    QAction* N93 =
        N83->addAction(image_list::icon(image_list::kSearch), QStringLiteral("По всему курсу"));
    N93->setObjectName(QStringLiteral("N93"));
    N93->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    connect(N93, &QAction::triggered, this, &TForm1::showCourseSearch);

    QMenu* N56 =
        Menu1->addMenu(image_list::icon(image_list::kSettings), QStringLiteral("&Настройки"));
    createTreePlacementMenu(N56->addMenu(image_list::icon(image_list::kTreePlacement),
                                         QStringLiteral("Показывать дерево")));
    QAction* N2 = N56->addAction(image_list::icon(image_list::kTransparency),
                                 QStringLiteral("Прозрачность окна"));
    connect(N2, &QAction::triggered, this, [this] {
        if (dialogs_.form2) dialogs_.form2->exec();
    });
    createToolBarPlacementMenu(N56->addMenu(image_list::icon(image_list::kToolBarPlacement),
                                            QStringLiteral("Панель управления")));

    QMenu* N62 = Menu1->addMenu(image_list::icon(image_list::kHelp), QStringLiteral("По&мощь"));
    QAction* Wizrd1 = N62->addAction(image_list::icon(65), QStringLiteral("О программе"));
    connect(Wizrd1, &QAction::triggered, this, &TForm1::showAbout);

    QAction* N1 = Menu1->addAction(image_list::icon(image_list::kExit), QStringLiteral("&Выход"));
    connect(N1, &QAction::triggered, this, &TForm1::ToolButton11Click);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopupMenu3->setAccessibleName(QStringLiteral("Меню"));
    shell::highlightFirstItemOnOpen(PopupMenu3);
    createFileMenu(
        PopupMenu3->addMenu(image_list::icon(image_list::kFile), QStringLiteral("Файл")));
    createEditMenu(
        PopupMenu3->addMenu(image_list::icon(image_list::kEdit), QStringLiteral("Правка")));

    QMenu* N10 = PopupMenu3->addMenu(image_list::icon(image_list::kAdministration),
                                     QStringLiteral("Администрирование"));
    QAction* N13 = N10->addAction(image_list::icon(image_list::kEditTopics),
                                  QStringLiteral("Редактирование тем"));
    connect(N13, &QAction::triggered, this, [this] {
        if (dialogs_.form4) dialogs_.form4->exec();
    });
    QAction* N12 = N10->addAction(image_list::icon(image_list::kEditTests),
                                  QStringLiteral("Редактирование тестов"));
    connect(N12, &QAction::triggered, this, [this] {
        if (dialogs_.form7) dialogs_.form7->exec();
    });
}

// Creates a button, puts it on the bar and records it in toolButtons_, the list N82Click walks to
// switch the captions. The object name is also a key: createToolBarPopup finds the button by it,
// so a renamed button must be renamed in that table too.
QToolButton* TForm1::addToolButton(const QString& name, const QString& caption, int picture) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(image_list::icon(picture));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(kToolButtonSize);
    ToolBar1->addWidget(button);
    toolButtons_.push_back(button);
    return button;
}

void TForm1::createToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // The title names the bar for a screen reader and its show/hide item.
    ToolBar1->setWindowTitle(QStringLiteral("Панель управления"));
    ToolBar1->setMovable(false);
    // This height suits the bar only while it lies along the top or bottom edge; dockToolBar lifts
    // the limit when the bar moves to a side.
    ToolBar1->setFixedHeight(kToolBarThickness);
    ToolBar1->setIconSize(QSize(16, 16));
    // Captions under the pictures in a small face, so that the longest fits a 79-pixel button.
    QFont captionFont = ToolBar1->font();
    captionFont.setPixelSize(11);
    captionFont.setStretch(92);
    ToolBar1->setFont(captionFont);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    QToolButton* ToolButton5 =
        addToolButton(QStringLiteral("ToolButton5"), QStringLiteral("Меню"), 5);
    ToolButton5->setMenu(PopupMenu3);
    // With InstantPopup a press opens the menu directly, so this button needs no clicked handler.
    ToolButton5->setPopupMode(QToolButton::InstantPopup);
    ToolButton6 = addToolButton(QStringLiteral("ToolButton6"), QStringLiteral("Назад"), 0);
    ToolButton3 = addToolButton(QStringLiteral("ToolButton3"), QStringLiteral("Вперед"), 1);
    ToolButton1 = addToolButton(QStringLiteral("ToolButton1"), QStringLiteral("Обновить"), 3);
    ToolButton4 = addToolButton(QStringLiteral("ToolButton4"), QStringLiteral("Шрифт"), 62);
    ToolButton9 = addToolButton(QStringLiteral("ToolButton9"), QStringLiteral("Дерево"), 9);
    QToolButton* ToolButton8 =
        addToolButton(QStringLiteral("ToolButton8"), QStringLiteral("Прозрачность"), 58);
    connect(ToolButton8, &QToolButton::clicked, this, [this] {
        if (dialogs_.form2) dialogs_.form2->exec();
    });
    QToolButton* ToolButton2 =
        addToolButton(QStringLiteral("ToolButton2"), QStringLiteral("Поиск"), 81);
    connect(ToolButton2, &QToolButton::clicked, this, [this] {
        if (dialogs_.form3) dialogs_.form3->exec();
    });
    QToolButton* ToolButton10 =
        addToolButton(QStringLiteral("ToolButton10"), QStringLiteral("О программе"), 65);
    connect(ToolButton10, &QToolButton::clicked, this, &TForm1::showAbout);
    QToolButton* ToolButton11 =
        addToolButton(QStringLiteral("ToolButton11"), QStringLiteral("Выход"), 53);
    connect(ToolButton11, &QToolButton::clicked, this, &TForm1::ToolButton11Click);
}

void TForm1::createCentralArea() {
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(5);
    Splitter1->setOpaqueResize(true);
    Splitter1->setChildrenCollapsible(false);

    TreeView1 = new QTreeWidget(Splitter1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(QStringLiteral("Содержание"));
    // The hidden header still reaches a screen reader: it reads the tree's name, not "1".
    TreeView1->setHeaderLabel(QStringLiteral("Содержание"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->setIndentation(19);
    TreeView1->setMouseTracking(true);
    TreeView1->viewport()->setAttribute(Qt::WA_Hover);
    QFont treeFont(QStringLiteral("MS Sans Serif"));
    treeFont.setStyleHint(QFont::SansSerif);
    treeFont.setPixelSize(11);
    TreeView1->setFont(treeFont);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeView1->viewport()->installEventFilter(new RightButtonSelectsNothing(TreeView1));
    QPalette treePalette = TreeView1->palette();
    treePalette.setColor(QPalette::Base, Qt::white);
    treePalette.setColor(QPalette::Text, Qt::black);
    TreeView1->setPalette(treePalette);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        shell::guarded(this, [this, current] { TreeView1Change(current); });
    });
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this] { shell::guarded(this, [this] { TreeView1Click(); }); });

    auto* viewArea = new QWidget(Splitter1);
    auto* layout = new QGridLayout(viewArea);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new Browser(viewArea);
    browser_->setObjectName(QStringLiteral("Browser"));
    layout->addWidget(browser_, 0, 0);
    ports_ = std::make_unique<stand::StandPorts>(
        options_.deviceCalls ? *options_.deviceCalls : stand::SystemDeviceCalls(),
        options_.forceSimulatedStand,
        stand::StandDevices{shell::fromQ(options_.lptDevice), shell::fromQ(options_.comDevice)});
    for (const stand::ui::PanelEntry& entry : stand::ui::StandPanels()) {
        stand::ui::StandPanel* panel = entry.make(*ports_, viewArea);
        panel->hide();
        layout->addWidget(panel, 0, 0);
        standPanels_.push_back({entry.node, panel});
    }
    ports_->OnStatusChange([this] { showPortsOnPanels(); });

    Splitter1->addWidget(TreeView1);
    Splitter1->addWidget(viewArea);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({kTreeWidth, 920 - kTreeWidth});
    setCentralWidget(Splitter1);
}

std::vector<QWidget*> TForm1::standPanels() const {
    std::vector<QWidget*> panels;
    for (const StandPanelSlot& slot : standPanels_) panels.push_back(slot.panel);
    return panels;
}

void TForm1::showContentSection(const std::string& key) {
    leaveStand();
    page_.currentSection = key;
    reloadTree(key);
}

void TForm1::N9Click() {
    leaveStand();
    if (dialogs_.form5) dialogs_.form5->exec();
}

void TForm1::leaveStand() {
    // A student's own program may now take the ports.
    ports_->ReleaseDevices();
    browser_->setVisible(true);
    for (const StandPanelSlot& slot : standPanels_) slot.panel->hide();
}

void TForm1::N14Click() {
    stand::EnterStand(*ports_);
    showPortsOnPanels();
    showStandPanel(standPanels_.front().panel);
    browser_->setVisible(false);
    page_.currentSection = course::kStand;
    reloadTree(course::kStand);
    // The keyboard goes with the eye: into the panel's focus proxy, else its first control.
    focusFirstControl(standPanels_.front().panel);
}

void TForm1::focusFirstControl(QWidget* panel) {
    if (panel->focusProxy()) {
        panel->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* next = panel->nextInFocusChain(); next != panel;
         next = next->nextInFocusChain()) {
        if (panel->isAncestorOf(next) && next->isVisibleTo(panel) && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus) != 0) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TForm1::showPortsOnPanels() {
    for (const StandPanelSlot& slot : standPanels_) slot.panel->showPorts(*ports_);
}

void TForm1::showStandPanel(const QWidget* shown) {
    // Hidden first: the layout never holds two panels at once.
    for (const StandPanelSlot& slot : standPanels_) {
        if (slot.panel != shown) slot.panel->hide();
    }
    for (const StandPanelSlot& slot : standPanels_) {
        if (slot.panel == shown) slot.panel->show();
    }
}

void TForm1::reloadTree(const std::string& key) {
    // Other running copies (a teacher editing the course) may have changed the file. A course
    // folder that cannot be read, its file server gone, is said once; the section is then shown
    // from the table as read last.
    std::optional<std::string> said;
    try {
        TzDbf1.Refresh();
        folderReads_.Succeeded();
    } catch (const course::TableError& error) {
        if (!TzDbf1.IsOpen()) throw;
        said = folderReads_.Failed(courseFolder().string(), error.what());
    }
    showFolderUnreadable(folderReads_.Unreadable());
    if (said) shell::showErrorBox(this, shell::toQ(*said));
    TreeviewDownLoad(key);
}

void TForm1::showFolderUnreadable(bool unreadable) {
    if (!unreadable) {
        if (folderNote_) folderNote_->hide();
        return;
    }
    if (!folderNote_) {
        folderNote_ = new QLabel(sStatusBar1);
        folderNote_->setObjectName(QStringLiteral("CourseFolderNote"));
        sStatusBar1->addWidget(folderNote_, 1);
    }
    const QString note = shell::toQ(logic::UnreadableFolderNote(courseFolder().string()));
    folderNote_->setText(note);
    folderNote_->setAccessibleName(note);
    folderNote_->show();
}

void TForm1::showAbout() {
    if (dialogs_.about) dialogs_.about->exec();
}

// Fills contents_ and then the visible tree. The tree is rebuilt on failure as well: its items
// store indexes into contents_, and items left from the previous section would point at the wrong
// entries. The bare throw passes the original exception on to the caller.
void TForm1::TreeviewDownLoad(const std::string& key) {
    try {
        course::FillContentsTree(TzDbf1, key, contents_);
    } catch (...) {
        bindTree();
        throw;
    }
    bindTree();
}

// Rebuilds the tree from contents_. Each parent must come before its children, because a child is
// attached to an item already stored in the items vector. With parents -1, 0, 0, -1, entries 0 and
// 3 become top-level nodes and entries 1 and 2 go under entry 0. Empty contents give an empty
// tree.
void TForm1::bindTree() {
    // Held until the method returns. Without it, clearing the old nodes could emit
    // currentItemChanged and reach TreeView1Change in the middle of the rebuild.
    const QSignalBlocker blocker(TreeView1);
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    // Marks "no current node" as chosen, so that the tree taking the focus does not make its
    // first node current and open its page.
    TreeView1->setCurrentIndex(QModelIndex());
    // The items are built apart from the tree and handed to it in one call: an item added to a
    // tree one at a time costs a model update each.
    const int count = static_cast<int>(contents_.Count());
    std::vector<QTreeWidgetItem*> items(static_cast<std::size_t>(count), nullptr);
    QList<QTreeWidgetItem*> topLevel;
    for (int index = 0; index < count; ++index) {
        auto* item = new ContentsItem(shell::toQ(contents_.Title(index)), index);
        const int parent = contents_.Parent(index);
        // A negative parent marks a top-level entry; any other value is an index into items.
        if (parent < 0) {
            topLevel.append(item);
        } else {
            items[static_cast<std::size_t>(parent)]->addChild(item);
        }
        items[static_cast<std::size_t>(index)] = item;
    }
    TreeView1->addTopLevelItems(topLevel);
    TreeView1->setUpdatesEnabled(true);
}

// Remembers the index stored in the new current item and opens its page. The item is null when the
// tree is left without a current node, and then the last index is kept.
void TForm1::TreeView1Change(QTreeWidgetItem* current) {
    if (!current) return;
    page_.selectedIndex = current->data(0, ContentsItem::kIndexRole).toInt();
    TreeView1Click();
}

// Works from page_.selectedIndex and not from the tree's current item, which lets OpenNode open a
// page without touching the tree's selection. The window passes itself as the sink, so the outcome
// comes back through ShowStandPanel or OpenAddress.
void TForm1::TreeView1Click() { course::OpenSelectedPage(page_, TzDbf1, *this); }

void TForm1::ShowStandNode(int node) {
    for (const StandPanelSlot& slot : standPanels_) {
        if (slot.node == node) showStandPanel(slot.panel);
    }
}

void TForm1::OpenAddress(const std::string& address) {
    ++addressesOpened_;
    if (OpenExternally) {
        OpenInExternalBrowser(address);
    } else {
        browser_->Navigate(shell::toQ(address));
    }
}

// The signal goes out before the base class handles the event, because N84Click may be waiting for
// a page in a nested event loop. It quits that loop on the signal and returns without searching.
void TForm1::closeEvent(QCloseEvent* event) {
    Q_EMIT closing();
    QMainWindow::closeEvent(event);
}

void TForm1::ToolButton11Click() {
    const auto answer = shell::dialogs().confirmExit(
        nullptr, QStringLiteral("Выход из программы..."),
        QStringLiteral("Нажмите \"ОК - выход\" или \"Cancel\" для отмены!"));
    // Any answer other than Ok leaves the window open. The question belongs to this command only:
    // closing the window by other means goes straight to closeEvent.
    if (answer == shell::Dialogs::Answer::Ok) close();
}

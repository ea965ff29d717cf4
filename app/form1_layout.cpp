// Layout of the main window: placing and hiding the contents tree and the tool bar, and the tool
// bar's pop-up menu that hides single buttons and the captions.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "app/form1.h"
#include "app/image_list.h"
#include "app/logic/view_rules.h"
#include "shell/qstr.h"

namespace {

struct Placement {
    const char* name;
    const char* caption;
    int picture;
};

// Adds the four placement items as one radio group, a separator between each pair.
template <typename Side>
void addPlacements(QMenu* menu, const std::array<Placement, 4>& items,
                   const std::array<Side, 4>& sides, int checkedIndex,
                   const std::function<void(Side)>& dock) {
    // The menu is the parent of the group, so the group lives as long as the items it keeps
    // exclusive.
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Splits the four items into left and right above the line, top and bottom below it.
        if (i == 2) menu->addSeparator();
        QAction* action = menu->addAction(image_list::icon(items[i].picture),
                                          QString::fromUtf8(items[i].caption));
        action->setObjectName(QString::fromLatin1(items[i].name));
        action->setCheckable(true);
        // The start mark is set before the handler is connected and docks nothing, so checkedIndex
        // has to match where the widget is first placed.
        action->setChecked(static_cast<int>(i) == checkedIndex);
        group->addAction(action);
        const Side side = sides[i];
        // Both dock and side are copied into the handler, because the caller's function object is
        // gone by the time an item is clicked.
        QObject::connect(action, &QAction::triggered, menu, [dock, side] { dock(side); });
    }
    menu->addSeparator();
}

QAction* addHideItem(QMenu* menu, const char* name) {
    QAction* item = menu->addAction(image_list::icon(image_list::kHide),
                                    shell::toQ(std::string(logic::kHideCaption)));
    item->setObjectName(QString::fromLatin1(name));
    menu->setDefaultAction(item);
    return item;
}

// Applies a hide/show item's rule; returns the new visibility, or nothing when the caption
// matched neither.
std::optional<bool> toggleItem(QAction* item) {
    // The caption is the only record of the state: it names what the next click will do. Any other
    // code that rewrites the item's text would therefore break the toggle.
    const std::optional<logic::VisibilityToggle> toggle =
        logic::ToggleVisibility(shell::fromQ(item->text()));
    if (!toggle) return std::nullopt;
    item->setText(shell::toQ(toggle->caption));
    // The picture goes with the new caption: once the target is visible, the item offers to hide
    // it.
    item->setIcon(image_list::icon(toggle->visible ? image_list::kHide : image_list::kShow));
    return toggle->visible;
}

}  // namespace

// Fills the submenu that moves or hides the tree. Index 0, the left edge, is checked because
// createCentralArea puts the tree first in a horizontal splitter.
void TForm1::createTreePlacementMenu(QMenu* menu) {
    N57 = menu;
    N57->setObjectName(QStringLiteral("N57"));
    addPlacements<Qt::Edge>(N57,
                            {{{"N58", "< Слева", image_list::kDockLeft},
                              {"N59", "Справа >", image_list::kDockRight},
                              {"N60", "Сверху", image_list::kDockTop},
                              {"N63", "Снизу", image_list::kDockBottom}}},
                            {Qt::LeftEdge, Qt::RightEdge, Qt::TopEdge, Qt::BottomEdge}, 0,
                            [this](Qt::Edge edge) { dockTree(edge); });
    N66 = addHideItem(N57, "N66");
    connect(N66, &QAction::triggered, this, &TForm1::N66Click);
}

// Index 2, the top edge, is checked because createToolBar docks the bar there.
void TForm1::createToolBarPlacementMenu(QMenu* menu) {
    N3 = menu;
    N3->setObjectName(QStringLiteral("N3"));
    addPlacements<Qt::ToolBarArea>(
        N3,
        {{{"N11", "< Слева", image_list::kDockLeft},
          {"N31", "Справа >", image_list::kDockRight},
          {"N32", "Сверху", image_list::kDockTop},
          {"N41", "Снизу", image_list::kDockBottom}}},
        {Qt::LeftToolBarArea, Qt::RightToolBarArea, Qt::TopToolBarArea, Qt::BottomToolBarArea}, 2,
        [this](Qt::ToolBarArea area) { dockToolBar(area); });
    N4 = addHideItem(N3, "N4");
    connect(N4, &QAction::triggered, this, &TForm1::N4Click);
    N3->addSeparator();
}

// Moves the tree to an edge by setting the splitter's direction and the tree's place in it. With a
// splitter 920 wide, a handle of 5 and a tree of 200, docking right leaves 920 - 5 - 200 = 715 for
// the view area and sets the sizes to 715 and 200.
void TForm1::dockTree(Qt::Edge edge) {
    const bool horizontal = edge == Qt::LeftEdge || edge == Qt::RightEdge;
    const bool treeFirst = edge == Qt::LeftEdge || edge == Qt::TopEdge;
    const Qt::Orientation orientation = horizontal ? Qt::Horizontal : Qt::Vertical;
    // The tree keeps the size the user dragged it to while it stays on the same axis.
    int treeSize = Splitter1->sizes().at(Splitter1->indexOf(TreeView1));
    // A width means nothing as a height, so a change of axis starts again from kTreeWidth. A
    // hidden tree reports size 0 and gets the same default.
    if (Splitter1->orientation() != orientation || treeSize <= 0) treeSize = kTreeWidth;
    Splitter1->setOrientation(orientation);
    // Inserting a widget the splitter already holds moves it, so the view area takes the other
    // place.
    Splitter1->insertWidget(treeFirst ? 0 : 1, TreeView1);
    const int total =
        (horizontal ? Splitter1->width() : Splitter1->height()) - Splitter1->handleWidth();
    // In a splitter smaller than the tree the difference is negative, for example 145 - 200 = -55,
    // and is raised to 0.
    const int rest = std::max(total - treeSize, 0);
    Splitter1->setSizes(treeFirst ? QList<int>{treeSize, rest} : QList<int>{rest, treeSize});
}

// Serves both the menu item and ToolButton9. Both go through the item's caption, so the menu, the
// button picture and the tree change together whichever one was used.
void TForm1::N66Click() {
    const std::optional<bool> visible = toggleItem(N66);
    if (!visible) return;
    TreeView1->setVisible(*visible);
    ToolButton9->setIcon(image_list::icon(logic::TreeButtonPicture(*visible)));
}

// Moves the bar and limits its thickness across the new edge. The limit left by the old edge has
// to be lifted first: a bar still fixed to kToolBarThickness in height could not run down a side.
void TForm1::dockToolBar(Qt::ToolBarArea area) {
    addToolBar(area, ToolBar1);
    if (area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea) {
        ToolBar1->setMinimumWidth(0);
        ToolBar1->setMaximumWidth(QWIDGETSIZE_MAX);
        ToolBar1->setFixedHeight(kToolBarThickness);
    } else {
        ToolBar1->setMinimumHeight(0);
        ToolBar1->setMaximumHeight(QWIDGETSIZE_MAX);
        ToolBar1->setMinimumWidth(kToolBarThickness);
    }
}

void TForm1::N4Click() {
    const std::optional<bool> visible = toggleItem(N4);
    if (visible) ToolBar1->setVisible(*visible);
}

// Finds the action that the tool bar made for a button, or null if the button is not on the bar. A
// tool bar controls the visibility of its widgets through these actions, so hiding the button
// itself would not be reliable.
QAction* TForm1::toolBarItem(const QToolButton* button) const {
    for (QAction* action : ToolBar1->actions())
        if (ToolBar1->widgetForAction(action) == button) return action;
    return nullptr;
}

// Builds the menu that shows and hides single buttons. It must run after createToolBar, because it
// looks up the finished buttons and borrows their icons.
void TForm1::createToolBarPopup() {
    PopupMenu2 = new QMenu(ToolBar1);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->setAccessibleName(QStringLiteral("Кнопки панели управления"));
    N82 = PopupMenu2->addAction(image_list::icon(image_list::kCaptions),
                                QStringLiteral("Показывать заголовки"));
    N82->setObjectName(QStringLiteral("N82"));
    N82->setCheckable(true);
    N82->setChecked(true);
    connect(N82, &QAction::triggered, this, &TForm1::N82Click);
    PopupMenu2->addSeparator();

    struct Item {
        const char* name;
        const char* caption;
        const char* button;
    };
    // "Меню" has no item: it is always shown.
    static constexpr Item items[] = {
        {"N23", "Назад", "ToolButton6"},           {"N43", "Вперед", "ToolButton3"},
        {"N44", "Обновить", "ToolButton1"},        {"N48", "Шрифт", "ToolButton4"},
        {"N89", "Дерево", "ToolButton9"},          {"N88", "Прозрачность", "ToolButton8"},
        {"N90", "Поиск по главам", "ToolButton2"}, {"N91", "О программе", "ToolButton10"},
        {"N92", "Выход", "ToolButton11"},
    };
    for (const Item& item : items) {
        // The button is used at once, so each name in the table must equal an object name given in
        // createToolBar.
        auto* button = ToolBar1->findChild<QToolButton*>(QString::fromLatin1(item.button));
        QAction* action = PopupMenu2->addAction(button->icon(), QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setCheckable(true);
        action->setChecked(true);
        QAction* shown = toolBarItem(button);
        // The toggled signal carries the new check state, which goes straight to the button's
        // action: unchecking an item hides its button, checking it brings the button back.
        connect(action, &QAction::toggled, shown, &QAction::setVisible);
    }

    ToolBar1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ToolBar1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(ToolBar1->mapToGlobal(pos)); });
    // The tool bar is hidden and shown only through its own menu item.
    setContextMenuPolicy(Qt::NoContextMenu);
}

// Restyles every recorded button, including hidden ones, so a button shown again later matches the
// others. The size changes along with the style, because a fixed size would otherwise keep the
// room for the caption.
void TForm1::N82Click() {
    const bool captions = N82->isChecked();
    for (QToolButton* button : toolButtons_) {
        button->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        button->setFixedSize(captions ? kToolButtonSize : kIconOnlyButtonSize);
    }
}

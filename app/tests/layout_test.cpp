// Placement and hiding of the contents tree and the tool bar, the tool bar's pop-up menu, the
// transparency dialog and the pictures of the image list.
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include "app/form2.h"
#include "app/image_list.h"
#include "app/test_support/main_window_fixture.h"

namespace {

using app::test_support::MainWindowFixture;

// QIcon has no equality operator, so both icons are drawn at 16 pixels and the images compared.
bool samePicture(const QIcon& a, const QIcon& b) {
    return a.pixmap(16).toImage() == b.pixmap(16).toImage();
}

// Keeps one window open per test, with shortcuts to the tree, the viewer and the splitter between
// them. Tests trigger menu actions by object name and then read the geometry.
class LayoutTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        window_ = makeWindow();
        tree_ = window_->treeView();
        // The viewer is the widget that holds the browser, not the browser itself. Its x and y are
        // compared directly with the tree's, which makes sense only while both sit in the same
        // parent.
        viewer_ = window_->browser()->parentWidget();
        splitter_ = window_->findChild<QSplitter*>(QStringLiteral("Splitter1"));
        // A failed assertion in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null splitter.
        ASSERT_TRUE(splitter_);
    }

    // Returns the checked names in list order. Comparing with a one-element list therefore proves
    // both that the right item is checked and that the others are not.
    QStringList checked(const char* const* names, int count) {
        QStringList out;
        for (int i = 0; i < count; ++i)
            if (action(*window_, names[i])->isChecked()) out << QString::fromLatin1(names[i]);
        return out;
    }

    // Lets the splitter lay out its widgets after a change.
    void settle() {
        QTest::qWait(50);
        QCoreApplication::processEvents();
    }

    // Owns the widgets that the pointers below refer to, so they are valid only while this window
    // lives.
    std::unique_ptr<TForm1> window_;
    QTreeWidget* tree_ = nullptr;
    QWidget* viewer_ = nullptr;
    QSplitter* splitter_ = nullptr;
};

// Tree placement as the tests observe it: N58 left, N59 right, N60 top, N63 bottom.
constexpr const char* kTreeItems[] = {"N58", "N59", "N60", "N63"};
// Tool bar placement in the same way: N11 left, N31 right, N32 top, N41 bottom.
constexpr const char* kToolBarItems[] = {"N11", "N31", "N32", "N41"};

TEST_F(LayoutTest, StartsWithTheSizesAndPlacesOfTheLayout) {
    EXPECT_EQ(window_->size(), QSize(920, 600));
    EXPECT_EQ(window_->palette().color(QPalette::Window), QColor(215, 215, 215));
    EXPECT_EQ(window_->toolBar()->height(), 40);
    EXPECT_EQ(window_->toolBarArea(window_->toolBar()), Qt::TopToolBarArea);
    // The anchored pattern picks only buttons named ToolButton plus digits, so the bar's own
    // overflow button is not measured.
    for (QToolButton* b : window_->toolBar()->findChildren<QToolButton*>(
             QRegularExpression(QStringLiteral("^ToolButton\\d+$")))) {
        EXPECT_EQ(b->size(), QSize(79, 36)) << b->objectName().toStdString();
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    EXPECT_EQ(tree_->width(), 225);
    EXPECT_LT(tree_->x(), viewer_->x());
    EXPECT_EQ(tree_->indentation(), 19);
    EXPECT_EQ(tree_->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(splitter_->handleWidth(), 5);
    EXPECT_TRUE(splitter_->opaqueResize());
    EXPECT_EQ(window_->statusBar()->height(), 25);
    EXPECT_EQ(checked(kTreeItems, 4), QStringList{QStringLiteral("N58")});
    EXPECT_EQ(checked(kToolBarItems, 4), QStringList{QStringLiteral("N32")});
    EXPECT_EQ(action(*window_, "N66")->text(), QStringLiteral("Скрыть"));
    EXPECT_EQ(action(*window_, "N4")->text(), QStringLiteral("Скрыть"));
}

TEST_F(LayoutTest, TreePlacementItemsAreOneRadioGroupAndDockTheTree) {
    action(*window_, "N59")->trigger();
    settle();
    EXPECT_EQ(checked(kTreeItems, 4), QStringList{QStringLiteral("N59")});
    EXPECT_GT(tree_->x(), viewer_->x());
    // Moving from left to right keeps the width, because the splitter direction is unchanged.
    EXPECT_EQ(tree_->width(), 225);

    action(*window_, "N60")->trigger();
    settle();
    EXPECT_EQ(checked(kTreeItems, 4), QStringList{QStringLiteral("N60")});
    EXPECT_EQ(splitter_->orientation(), Qt::Vertical);
    EXPECT_LT(tree_->y(), viewer_->y());
    // Above the viewer the tree takes the full width of the splitter, and only its height can be
    // dragged.
    EXPECT_EQ(tree_->width(), splitter_->width());

    action(*window_, "N63")->trigger();
    settle();
    EXPECT_GT(tree_->y(), viewer_->y());

    action(*window_, "N58")->trigger();
    settle();
    EXPECT_EQ(splitter_->orientation(), Qt::Horizontal);
    EXPECT_LT(tree_->x(), viewer_->x());
    EXPECT_EQ(checked(kTreeItems, 4), QStringList{QStringLiteral("N58")});
}

// Button and menu item share one state: the click must change the item's text, and the item must
// change the button's picture back. Picture 9 goes with a visible tree and 85 with a hidden one.
TEST_F(LayoutTest, TheTreeButtonAndTheMenuItemHideAndShowTheTreeTogether) {
    QToolButton* treeButton = button(*window_, "ToolButton9");
    QAction* N66 = action(*window_, "N66");
    EXPECT_TRUE(samePicture(treeButton->icon(), image_list::icon(9)));

    treeButton->click();
    EXPECT_FALSE(tree_->isVisible());
    EXPECT_EQ(N66->text(), QStringLiteral("Показать"));
    EXPECT_TRUE(samePicture(treeButton->icon(), image_list::icon(85)));

    N66->trigger();
    EXPECT_TRUE(tree_->isVisible());
    EXPECT_EQ(N66->text(), QStringLiteral("Скрыть"));
    EXPECT_TRUE(samePicture(treeButton->icon(), image_list::icon(9)));
}

TEST_F(LayoutTest, DockingAHiddenTreeLeavesItHiddenUntilShownThere) {
    // The tree is hidden before it is moved, so the new place must be remembered without showing
    // it.
    action(*window_, "N66")->trigger();
    action(*window_, "N59")->trigger();
    settle();
    EXPECT_FALSE(tree_->isVisible());
    action(*window_, "N66")->trigger();
    settle();
    EXPECT_TRUE(tree_->isVisible());
    EXPECT_GT(tree_->x(), viewer_->x());
    // A lower bound is enough here: it catches a tree that comes back squeezed to almost nothing.
    EXPECT_GT(tree_->width(), 100);
}

TEST_F(LayoutTest, TheSplitterResizesTheTreeLive) {
    // The handle takes 5 pixels, so 300 + 5 + (width - 305) fills the splitter exactly and nothing
    // has to be rescaled.
    splitter_->setSizes({300, splitter_->width() - 305});
    settle();
    EXPECT_EQ(tree_->width(), 300);
    // Moving the tree to the other side keeps the size the user gave it.
    action(*window_, "N59")->trigger();
    settle();
    EXPECT_EQ(tree_->width(), 300);
}

TEST_F(LayoutTest, ToolBarPlacementAndItsHideShowItem) {
    QToolBar* bar = window_->toolBar();
    action(*window_, "N11")->trigger();
    EXPECT_EQ(window_->toolBarArea(bar), Qt::LeftToolBarArea);
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(checked(kToolBarItems, 4), QStringList{QStringLiteral("N11")});
    action(*window_, "N31")->trigger();
    EXPECT_EQ(window_->toolBarArea(bar), Qt::RightToolBarArea);
    action(*window_, "N41")->trigger();
    EXPECT_EQ(window_->toolBarArea(bar), Qt::BottomToolBarArea);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    // The height is checked after the bar has been vertical, to show that its horizontal size
    // comes back.
    EXPECT_EQ(bar->height(), 40);

    QAction* N4 = action(*window_, "N4");
    N4->trigger();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(N4->text(), QStringLiteral("Показать"));
    // Docking does not show it again.
    action(*window_, "N32")->trigger();
    EXPECT_FALSE(bar->isVisible());
    N4->trigger();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(N4->text(), QStringLiteral("Скрыть"));
    // The move to the top made while the bar was hidden takes effect once it is shown.
    EXPECT_EQ(window_->toolBarArea(bar), Qt::TopToolBarArea);
}

TEST_F(LayoutTest, ToolBarPopUpHidesSingleButtonsAndTheCaptions) {
    QToolButton* back = button(*window_, "ToolButton6");
    QToolButton* exit = button(*window_, "ToolButton11");
    action(*window_, "N23")->trigger();
    settle();
    // The item is checked while its button is visible, so one trigger clears it and hides just
    // that button.
    EXPECT_FALSE(action(*window_, "N23")->isChecked());
    EXPECT_FALSE(back->isVisible());
    EXPECT_TRUE(exit->isVisible());

    action(*window_, "N82")->trigger();
    // Without captions the style changes on all buttons, so one from the pop-up list and
    // ToolButton5 are both looked at.
    EXPECT_EQ(exit->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(button(*window_, "ToolButton5")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    action(*window_, "N82")->trigger();
    settle();
    EXPECT_EQ(exit->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(exit->size(), QSize(79, 36));
    // A button hidden through the menu stays hidden when the captions come back.
    EXPECT_FALSE(back->isVisible());
    action(*window_, "N23")->trigger();
    settle();
    EXPECT_TRUE(back->isVisible());
}

TEST_F(LayoutTest, EveryButtonButMenuHasItsItemInThePopUp) {
    // Each item is paired with the button it hides. ToolButton5 is left out since it has no item.
    const std::vector<std::pair<const char*, const char*>> items{
        {"N23", "ToolButton6"}, {"N43", "ToolButton3"},  {"N44", "ToolButton1"},
        {"N48", "ToolButton4"}, {"N89", "ToolButton9"},  {"N88", "ToolButton8"},
        {"N90", "ToolButton2"}, {"N91", "ToolButton10"}, {"N92", "ToolButton11"}};
    for (const auto& [item, buttonName] : items) {
        QAction* toggle = action(*window_, item);
        ASSERT_TRUE(toggle) << item;
        EXPECT_TRUE(toggle->isChecked()) << item;
        // Nothing is switched back on, so by the end of the loop all nine buttons are hidden
        // together and ToolButton5 must still be there.
        toggle->trigger();
        settle();
        EXPECT_FALSE(button(*window_, buttonName)->isVisible()) << buttonName;
    }
    EXPECT_TRUE(button(*window_, "ToolButton5")->isVisible());
    EXPECT_EQ(action(*window_, "N90")->text(), QStringLiteral("Поиск по главам"));
}

// The dialog changes the opacity of the window given to it, so main_ is declared first and
// outlives the dialog.
class TransparencyDialogTest : public ::testing::Test {
protected:
    QMainWindow main_;
    TForm2 dialog_{&main_};
};

TEST_F(TransparencyDialogTest, StartValues) {
    EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("Настройка окна"));
    EXPECT_EQ(dialog_.size(), QSize(280, 114));
    EXPECT_EQ(dialog_.slider()->minimum(), 0);
    EXPECT_EQ(dialog_.slider()->maximum(), 255);
    EXPECT_EQ(dialog_.slider()->tickInterval(), 10);
    EXPECT_EQ(dialog_.slider()->value(), 250);
    EXPECT_FALSE(dialog_.checkBox()->isChecked());
    EXPECT_EQ(dialog_.checkBox()->text(), QStringLiteral("Включить прозрачность:"));
    // The field starts at 255 although the slider stands at 250; the two agree only after the
    // slider has moved.
    EXPECT_EQ(dialog_.valueField()->text(), QStringLiteral("255"));
    EXPECT_DOUBLE_EQ(main_.windowOpacity(), 1.0);
}

TEST_F(TransparencyDialogTest, SwitchingOnBeforeTheSliderMovesLeavesTheWindowOpaque) {
    dialog_.checkBox()->click();
    EXPECT_TRUE(dialog_.transparency().Enabled());
    // Had the slider's start value been applied, the opacity would be 250/255, about 0.98, instead
    // of 1.0.
    EXPECT_DOUBLE_EQ(main_.windowOpacity(), 1.0);
    EXPECT_EQ(dialog_.slider()->value(), 250);
}

TEST_F(TransparencyDialogTest, TheSliderSetsTheOpacityWhileTransparencyIsOn) {
    dialog_.checkBox()->click();
    dialog_.slider()->setValue(0);
    // Opacity is the slider value divided by 255, so 0 makes the window fully transparent and 200
    // gives about 0.784. The tolerance below allows for rounding.
    EXPECT_DOUBLE_EQ(main_.windowOpacity(), 0.0);
    EXPECT_EQ(dialog_.valueField()->text(), QStringLiteral("0"));
    dialog_.slider()->setValue(200);
    EXPECT_NEAR(main_.windowOpacity(), 200 / 255.0, 1e-3);
    dialog_.checkBox()->click();
    EXPECT_DOUBLE_EQ(main_.windowOpacity(), 1.0);
    // Moving the slider while off is kept for the next switch-on.
    dialog_.slider()->setValue(100);
    EXPECT_DOUBLE_EQ(main_.windowOpacity(), 1.0);
    // The field follows the slider even while transparency is off; only the window stays as it
    // was.
    EXPECT_EQ(dialog_.valueField()->text(), QStringLiteral("100"));
    dialog_.checkBox()->click();
    EXPECT_NEAR(main_.windowOpacity(), 100 / 255.0, 1e-3);
}

// Values flow from the slider to the field and not back, so typing 30 leaves both the slider and
// the opacity at 120.
TEST_F(TransparencyDialogTest, TypingInTheValueFieldChangesNothing) {
    dialog_.checkBox()->click();
    dialog_.slider()->setValue(120);
    dialog_.valueField()->setText(QStringLiteral("30"));
    EXPECT_EQ(dialog_.slider()->value(), 120);
    EXPECT_NEAR(main_.windowOpacity(), 120 / 255.0, 1e-3);
}

TEST_F(TransparencyDialogTest, SliderAndBoxStayFromOneOpeningToTheNext) {
    dialog_.show();
    dialog_.checkBox()->click();
    dialog_.slider()->setValue(90);
    // Closing only hides the dialog; the same object is shown again, which is why its controls
    // keep their state.
    dialog_.BitBtn1Click();
    EXPECT_FALSE(dialog_.isVisible());
    dialog_.show();
    EXPECT_TRUE(dialog_.checkBox()->isChecked());
    EXPECT_EQ(dialog_.slider()->value(), 90);
}

class ImageListTest : public ::testing::TestWithParam<int> {};

// A picture is there and draws something at normal and at double scale.
TEST_P(ImageListTest, PictureIsSharpAtNormalAndHighScale) {
    const QIcon icon = image_list::icon(GetParam());
    ASSERT_FALSE(icon.isNull());
    for (const qreal scale : {1.0, 2.0}) {
        // Asks for 16 by 16 logical pixels; at scale 2 the picture must have 32 by 32 real ones,
        // not a smaller image passed off as sharp.
        const QPixmap pixmap = icon.pixmap(QSize(16, 16), scale);
        EXPECT_EQ(pixmap.size(), QSize(16, 16) * scale);
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        // Counts nearly solid pixels, those with alpha above 200 of 255. More than a tenth must be
        // solid: over 25 of 256 at normal scale and over 102 of 1024 at double.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 200;
        EXPECT_GT(opaque, image.width() * image.height() / 10) << "scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(ToolBarNumbers, ImageListTest,
                         ::testing::Values(0, 1, 3, 5, 9, 53, 58, 62, 65, 81, 85),
                         [](const auto& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so number 9 becomes "Picture9".
                             return std::string("Picture").append(std::to_string(param.param));
                         });

TEST(ImageListNumbers, AnUnknownNumberGivesNoPicture) {
    // The number 2 lies between known pictures and -1 below them all, so both a gap and a negative
    // number must give a null icon.
    EXPECT_TRUE(image_list::icon(2).isNull());
    EXPECT_TRUE(image_list::icon(-1).isNull());
}

// The tree button test tells shown from hidden by these two pictures and would prove nothing if
// they were alike.
TEST(ImageListNumbers, TheTreePicturesDiffer) {
    EXPECT_FALSE(samePicture(image_list::icon(9), image_list::icon(85)));
}

// A picture is read from its file only when first drawn: it must draw what the icon of the file
// itself draws, at every scale and in every mode, as a pixmap and painted.
TEST(ImageListNumbers, APictureDrawsAsTheIconOfItsFile) {
    const QIcon picture = image_list::icon(image_list::kRefresh);
    const QIcon file(QStringLiteral(":/pictures/03.svg"));
    for (const qreal scale : {1.0, 2.0}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
            const QPixmap ours = picture.pixmap(QSize(16, 16), scale, mode);
            const QPixmap theirs = file.pixmap(QSize(16, 16), scale, mode);
            EXPECT_EQ(ours.devicePixelRatio(), theirs.devicePixelRatio()) << scale;
            EXPECT_EQ(ours.toImage(), theirs.toImage()) << "scale " << scale << " mode " << mode;
        }
        EXPECT_EQ(picture.actualSize(QSize(20, 16)), file.actualSize(QSize(20, 16)));
        const auto painted = [scale](const QIcon& icon) {
            QImage image(QSize(24, 24) * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            icon.paint(&painter, QRect(2, 4, 20, 16));
            return image;
        };
        EXPECT_EQ(painted(picture), painted(file)) << "scale " << scale;
    }
}

}  // namespace

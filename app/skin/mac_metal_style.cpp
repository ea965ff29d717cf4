/*
 * Draws widgets in grey brushed metal by overriding parts of the Fusion style and passing the rest
 * back to it. Polishing gives top-level windows their texture, at once or through an event filter
 * at their first Show, and turns on hover repaints for the widgets whose drawing depends on the
 * mouse. The draw methods then paint from the state flags in the style option and share a few
 * gradient and rounded-panel helpers. Menu items are measured in one method and painted in others
 * from the same constants, so the two sides have to change together.
 */
#include "app/skin/mac_metal_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

#include "app/skin/brushed_metal.h"

namespace skin {
namespace {

// Greys of the metal and the graphite blue of the selection.
const QColor kWindow(215, 215, 215);
const QColor kButton(222, 222, 222);
const QColor kSelectionTop(111, 143, 181);
const QColor kSelectionBottom(74, 108, 150);
const QColor kEdge(124, 124, 124);
// Also outlines buttons that have the focus or are the default one, not just those under the
// mouse.
const QColor kHoverEdge(96, 126, 164);
const QColor kHotTrack(220, 230, 242);

// The menu widths below are used twice: sizeFromContents adds them up to reserve room, and the
// drawing methods step through them from left to right. A width changed in one place alone would
// cut captions off or leave gaps.
constexpr int kMenuCheckWidth = 18;
constexpr int kMenuIconWidth = 16;
constexpr int kMenuGap = 8;
constexpr int kMenuArrowWidth = 16;
constexpr int kMenuItemPadding = 4;
constexpr int kMenuBarIconGap = 4;

// Callers pass a QRect, which becomes a QRectF here, so the gradient ends at top + height and not
// at the last pixel row as QRect::bottomLeft() would give. For a rect 20 high starting at 0 it
// runs from 0 to 20.
QLinearGradient vertical(const QRectF& rect, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// The metal of bars: a light top fading to a darker bottom, with a faint shine in the middle.
QLinearGradient barMetal(const QRectF& rect, Qt::Orientation orientation) {
    // The orientation is that of the bar, and the gradient runs across it: top to bottom for a
    // horizontal bar, left to right for a vertical one.
    QLinearGradient gradient(rect.topLeft(),
                             orientation == Qt::Horizontal ? rect.bottomLeft() : rect.topRight());
    gradient.setColorAt(0, QColor(242, 242, 242));
    // The two middle stops lie close together, which makes the quick step that reads as shine. On
    // a bar 40 pixels high the grey falls from 222 to 212 between 18 and 20.
    gradient.setColorAt(0.45, QColor(222, 222, 222));
    gradient.setColorAt(0.5, QColor(212, 212, 212));
    gradient.setColorAt(1, QColor(196, 196, 196));
    return gradient;
}

// Fills a rounded rectangle and outlines it in `edge`; an invalid colour, such as QColor(), means
// no outline. The painter is saved and restored, so the caller's pen, brush and antialiasing
// survive the call.
void fillRounded(QPainter* painter, const QRectF& rect, qreal radius, const QBrush& fill,
                 const QColor& edge) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(edge.isValid() ? QPen(edge, 1) : Qt::NoPen);
    painter->setBrush(fill);
    // A one-pixel pen is centred on its path. Moving the path in by half a pixel puts the stroke
    // on whole pixels inside the rect: for a width of 20 the path runs from 0.5 to 19.5 and the
    // left stroke covers 0 to 1.
    painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->restore();
}

// Shared by popup menu items and menu bar items, so both show the same highlight; they differ in
// the radius and in the margin the caller has taken off the rect.
void drawSelection(QPainter* painter, const QRect& rect, qreal radius) {
    fillRounded(painter, rect, radius, vertical(rect, kSelectionTop, kSelectionBottom),
                kSelectionBottom.darker(115));
}

// A rounded push button in brushed-metal greys.
void drawButtonPanel(QPainter* painter, const QStyleOption* option, bool isDefault) {
    const QRect rect = option->rect.adjusted(1, 1, -1, -1);
    const bool enabled = option->state & QStyle::State_Enabled;
    // State_On is a checked button, which therefore looks the same as one held down.
    const bool sunken = option->state & (QStyle::State_Sunken | QStyle::State_On);
    const bool hover = enabled && (option->state & QStyle::State_MouseOver);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    // Pressed, the gradient runs from dark to light, the reverse of the raised look, so the face
    // seems to sink.
    if (sunken) {
        fill.setColorAt(0, QColor(178, 178, 178));
        fill.setColorAt(1, QColor(218, 218, 218));
    } else {
        fill.setColorAt(0, QColor(253, 253, 253));
        fill.setColorAt(0.48, QColor(232, 232, 232));
        fill.setColorAt(0.52, QColor(220, 220, 220));
        fill.setColorAt(1, QColor(204, 204, 204));
    }
    // Disabled is tested first, so a disabled default button gets the pale edge and not the blue
    // one.
    QColor edge = kEdge;
    if (!enabled)
        edge = QColor(176, 176, 176);
    else if (hover || isDefault || (option->state & QStyle::State_HasFocus))
        edge = kHoverEdge;
    // Half the height is the largest radius that still fits, so low buttons get round ends. A rect
    // 10 high gives 5, one 22 high is held at 7.
    const qreal radius = std::min(rect.height() / 2.0, 7.0);
    fillRounded(painter, rect, radius, fill, edge);
    // The default button gets a second, half-transparent ring one pixel inside the edge. Its path
    // is inset by 1.5 against 0.5 for the edge, and its radius is one less so that the corners
    // stay parallel.
    if (isDefault && enabled) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(
            QPen(QColor(kHoverEdge.red(), kHoverEdge.green(), kHoverEdge.blue(), 90), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), radius - 1,
                                 radius - 1);
        painter->restore();
    }
}

// Picks the top-level widgets that get the texture. Child widgets are left out, and so are menus,
// tooltips and popups; menus have their own panel in drawPrimitive.
bool isSkinnedWindow(const QWidget* widget) {
    return widget->isWindow() && !qobject_cast<const QMenu*>(widget) &&
           !(widget->windowType() == Qt::ToolTip) && !(widget->windowType() == Qt::Popup);
}

}  // namespace

// The proxy style takes ownership of the Fusion style created here, so it must not be deleted
// elsewhere.
MacMetalStyle::MacMetalStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(skinName());
}

QPalette MacMetalStyle::standardPalette() const {
    // Qt derives a full palette from the button and window colours; the calls below replace the
    // roles that need a particular shade.
    QPalette palette(kButton, kWindow);
    palette.setColor(QPalette::WindowText, QColor(20, 20, 20));
    palette.setColor(QPalette::ButtonText, QColor(20, 20, 20));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(240, 240, 240));
    palette.setColor(QPalette::Light, QColor(250, 250, 250));
    palette.setColor(QPalette::Midlight, QColor(234, 234, 234));
    palette.setColor(QPalette::Mid, QColor(168, 168, 168));
    palette.setColor(QPalette::Dark, QColor(122, 122, 122));
    palette.setColor(QPalette::Shadow, QColor(60, 60, 60));
    palette.setColor(QPalette::Highlight, kSelectionBottom);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(251, 246, 214));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Link, QColor(42, 93, 176));
    palette.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
    // setColor without a group writes to the disabled group as well, so these greyed colours have
    // to be set after the general ones or they would be overwritten.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, QColor(138, 138, 138));
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(236, 236, 236));
    return palette;
}

// The palette passed in is discarded, not adjusted: whatever it held, the caller gets the skin's
// colours back.
void MacMetalStyle::polish(QPalette& palette) { palette = standardPalette(); }

// The window keeps its own colour, brushed.
void MacMetalStyle::brushWindow(QWidget* window) {
    // The brush from brushedMetal carries the base colour along with the texture, so reading the
    // Window colour again later gives the same grey, and brushing a window twice does not shift
    // it. The first call for a colour may have to build the texture or wait for it; later calls
    // take it from the cache. That cache belongs to the GUI thread.
    QPalette palette = window->palette();
    const QColor base = palette.color(QPalette::Window);
    palette.setBrush(QPalette::Window, brushedMetal(base));
    window->setPalette(palette);
}

void MacMetalStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (isSkinnedWindow(widget)) {
        // A window is polished with its parent too, long before it may ever show: it gets its
        // texture when it is first shown.
        if (widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            // The attribute is set once show or hide has been called on the widget itself, so a
            // window polished in the course of its own show() is brushed here without waiting for
            // the event.
            brushWindow(widget);
        } else {
            // The filter is handled in eventFilter, which removes it again after the first Show.
            widget->installEventFilter(this);
        }
    }
    // Hover makes Qt repaint when the mouse enters or leaves. Item views paint on their viewport,
    // so the attribute goes there and not on the view; without it the hot tracking in
    // PE_PanelItemViewItem could lag behind the mouse.
    if (qobject_cast<QAbstractItemView*>(widget))
        static_cast<QAbstractItemView*>(widget)->viewport()->setAttribute(Qt::WA_Hover);
    // Both are drawn differently under the mouse: see PE_PanelButtonTool and drawMenuBarItem.
    if (qobject_cast<QToolButton*>(widget) || qobject_cast<QMenuBar*>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

void MacMetalStyle::unpolish(QWidget* widget) {
    // A window that was never shown still has the filter. For any other widget the call does
    // nothing.
    widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool MacMetalStyle::eventFilter(QObject* watched, QEvent* event) {
    // Works once for a window: the filter is taken off before brushing, so hiding and showing the
    // window again does not touch its palette. The event is not swallowed here but handed to the
    // base class below.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        watched->removeEventFilter(this);
        brushWindow(static_cast<QWidget*>(watched));
    }
    return QProxyStyle::eventFilter(watched, event);
}

void MacMetalStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    switch (element) {
        case PE_PanelButtonCommand: {
            // The cast gives null when the option is of another type; the panel is then drawn as
            // an ordinary, non-default button.
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            drawButtonPanel(painter, option,
                            button && (button->features & QStyleOptionButton::DefaultButton));
            return;
        }
        case PE_PanelButtonTool: {
            const bool enabled = option->state & State_Enabled;
            const bool sunken = option->state & (State_Sunken | State_On);
            const bool hover = option->state & State_MouseOver;
            // An idle or disabled tool button has no panel, so the metal of the bar behind it
            // shows through.
            if (!enabled || (!sunken && !hover)) return;
            const QRect rect = option->rect.adjusted(1, 1, -1, -1);
            if (sunken) {
                fillRounded(painter, rect, 4,
                            vertical(rect, QColor(176, 176, 176), QColor(214, 214, 214)), kEdge);
            } else {
                fillRounded(painter, rect, 4,
                            vertical(rect, QColor(252, 252, 252), QColor(214, 214, 214)),
                            QColor(150, 150, 150));
            }
            return;
        }
        case PE_PanelMenu: {
            painter->fillRect(option->rect,
                              vertical(option->rect, QColor(250, 250, 250), QColor(234, 234, 234)));
            return;
        }
        case PE_FrameMenu: {
            painter->save();
            painter->setPen(QColor(140, 140, 140));
            painter->setBrush(Qt::NoBrush);
            // drawRect with a one-pixel pen covers one pixel more than the rect's width and
            // height. For a menu 100 wide the rect is cut to 99, and the right line falls on the
            // last column instead of outside.
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        }
        // Nothing to paint here: drawControl lays the bar's metal under the items and in the empty
        // area.
        case PE_PanelMenuBar:
            return;
        case PE_PanelStatusBar: {
            painter->fillRect(option->rect, barMetal(option->rect, Qt::Horizontal));
            painter->setPen(QColor(160, 160, 160));
            painter->drawLine(option->rect.topLeft(), option->rect.topRight());
            return;
        }
        case PE_PanelItemViewItem: {
            // Hot tracking: the item under the mouse is highlighted.
            if ((option->state & State_MouseOver) && !(option->state & State_Selected) &&
                (option->state & State_Enabled)) {
                // Drawn before the base style, so that whatever Fusion paints for the item comes
                // on top. Selected items are skipped to keep the pale blue from mixing with the
                // selection.
                fillRounded(painter, option->rect, 2, kHotTrack, QColor());
            }
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void MacMetalStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    switch (element) {
        case CE_MenuItem:
            return drawMenuItem(option, painter, widget);
        case CE_MenuBarItem:
            // The gradient is spread over the whole menu bar while the fill covers just this item,
            // so neighbouring items and the empty area join without a visible step. Without a
            // widget the item's own rect has to do.
            painter->fillRect(
                option->rect,
                barMetal(widget ? QRectF(widget->rect()) : QRectF(option->rect), Qt::Horizontal));
            return drawMenuBarItem(option, painter, widget);
        case CE_MenuBarEmptyArea: {
            const QRect rect = option->rect;
            painter->fillRect(rect, barMetal(rect, Qt::Horizontal));
            painter->setPen(QColor(150, 150, 150));
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
            return;
        }
        case CE_ToolBar: {
            const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(option);
            const QRect rect = option->rect;
            // Areas other than top and bottom count as vertical; an option of another type falls
            // back to horizontal.
            const Qt::Orientation orientation = bar && bar->toolBarArea != Qt::TopToolBarArea &&
                                                        bar->toolBarArea != Qt::BottomToolBarArea
                                                    ? Qt::Vertical
                                                    : Qt::Horizontal;
            painter->fillRect(rect, barMetal(rect, orientation));
            painter->setPen(QColor(150, 150, 150));
            // The dark line goes on the lower side of a horizontal bar and on the right side of a
            // vertical one.
            if (orientation == Qt::Horizontal) {
                painter->drawLine(rect.bottomLeft(), rect.bottomRight());
            } else {
                painter->drawLine(rect.topRight(), rect.bottomRight());
            }
            return;
        }
        case CE_Splitter: {
            // A bevelled bar: light edge, metal face, dark edge, and a grip in the middle.
            const QRect rect = option->rect;
            const bool horizontal = option->state & State_Horizontal;
            // State_Horizontal describes the splitter, whose panes then lie side by side; the
            // handle between them is an upright bar. That is why the orientation is swapped for
            // barMetal.
            painter->fillRect(rect, barMetal(rect, horizontal ? Qt::Vertical : Qt::Horizontal));
            painter->setPen(QColor(250, 250, 250));
            if (horizontal) {
                painter->drawLine(rect.topLeft(), rect.bottomLeft());
                painter->setPen(QColor(140, 140, 140));
                painter->drawLine(rect.topRight(), rect.bottomRight());
            } else {
                painter->drawLine(rect.topLeft(), rect.topRight());
                painter->setPen(QColor(140, 140, 140));
                painter->drawLine(rect.bottomLeft(), rect.bottomRight());
            }
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(120, 120, 120));
            const QPointF centre = QRectF(rect).center();
            // Five dots, 5 pixels apart along the handle: the offsets are -10, -5, 0, 5 and 10
            // from the centre, so the grip spans about 22 pixels with the dots' own radius.
            for (int i = -2; i <= 2; ++i) {
                const QPointF dot =
                    horizontal ? centre + QPointF(0, i * 5) : centre + QPointF(i * 5, 0);
                painter->drawEllipse(dot, 1.0, 1.0);
            }
            painter->restore();
            return;
        }
        default:
            QProxyStyle::drawControl(element, option, painter, widget);
    }
}

// Paints one popup menu row from left to right: padding, check column, icon column, gap, caption,
// and at the right the shortcut and the arrow column. `x` is the running left edge, and its steps
// must match the sum in sizeFromContents.
void MacMetalStyle::drawMenuItem(const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item) return;
    const QRect rect = item->rect;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // A grey line with a white one right below it looks engraved. In the 7-pixel row from
        // sizeFromContents they fall on rows 3 and 4, counted from 0.
        const int y = rect.center().y();
        painter->setPen(QColor(184, 184, 184));
        painter->drawLine(rect.left() + 6, y, rect.right() - 6, y);
        painter->setPen(Qt::white);
        painter->drawLine(rect.left() + 6, y + 1, rect.right() - 6, y + 1);
        return;
    }
    const bool enabled = item->state & State_Enabled;
    const bool selected = enabled && (item->state & State_Selected);
    if (selected) drawSelection(painter, rect.adjusted(2, 1, -2, -1), 3);
    // This one colour is also used for the check mark and the submenu arrow, so they turn white
    // together with the caption on a selected row.
    const QColor text = !enabled   ? item->palette.color(QPalette::Disabled, QPalette::Text)
                        : selected ? QColor(Qt::white)
                                   : item->palette.color(QPalette::Text);

    int x = rect.left() + kMenuItemPadding;
    // The column is kept as soon as the menu has a checkable item, even if this row is unchecked
    // or cannot be checked; otherwise the captions would not line up.
    if (item->menuHasCheckableItems) {
        if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
            const QRectF box(x + 1, rect.center().y() - 7, 14, 14);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            // One choice out of a group is marked with a dot, an independent option with a tick.
            if (item->checkType == QStyleOptionMenuItem::Exclusive) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(text);
                painter->drawEllipse(box.center(), 3.2, 3.2);
            } else {
                QPainterPath tick;
                tick.moveTo(box.left() + 2.5, box.center().y());
                tick.lineTo(box.left() + 5.5, box.bottom() - 3);
                tick.lineTo(box.right() - 2, box.top() + 2.5);
                painter->setPen(QPen(text, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter->setBrush(Qt::NoBrush);
                painter->drawPath(tick);
            }
            painter->restore();
        }
        x += kMenuCheckWidth;
    }
    // The column is as wide as the menu's widest icon, but at least 16, and is kept for rows
    // without an icon too. The icon itself is painted at 16 by 16 at its left.
    const int iconWidth = std::max(item->maxIconWidth, kMenuIconWidth);
    if (!item->icon.isNull()) {
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : QIcon::Normal;
        const QSize size(kMenuIconWidth, kMenuIconWidth);
        // QRect::center() rounds down for an even height, and the + 1 makes up for it. In a row 24
        // high the centre is 11, so the icon starts at 11 - 8 + 1 = 4 and leaves 4 pixels above
        // and below.
        const QRect iconRect(QPoint(x, rect.center().y() - size.height() / 2 + 1), size);
        item->icon.paint(painter, iconRect, Qt::AlignCenter, mode);
    }
    x += iconWidth + kMenuGap;

    QString caption = item->text;
    QString shortcut;
    // The text holds the caption and the shortcut with a tab between them: "Copy\tCtrl+C" becomes
    // "Copy" and "Ctrl+C". Without a tab the shortcut stays empty and is not drawn.
    if (const qsizetype tab = caption.indexOf(u'\t'); tab >= 0) {
        shortcut = caption.mid(tab + 1);
        caption = caption.left(tab);
    }
    painter->save();
    QFont font = item->font;
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) font.setBold(true);
    painter->setFont(font);
    painter->setPen(text);
    int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine;
    // Decides whether the letter after an ampersand is underlined; either way the ampersand itself
    // is not shown. Asking proxy() lets a style wrapped around this one answer.
    flags |= proxy()->styleHint(SH_UnderlineShortcut, item, widget) ? Qt::TextShowMnemonic
                                                                    : Qt::TextHideMnemonic;
    // Caption and shortcut share this rect, one aligned left and the other right. They stay apart
    // because sizeFromContents adds the reserved shortcut width.
    const QRect textRect(x, rect.top(), rect.right() - x - kMenuArrowWidth, rect.height());
    painter->drawText(textRect, flags, caption);
    if (!shortcut.isEmpty()) {
        // Back to the plain font: just the caption of a default item is bold.
        painter->setFont(item->font);
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine,
                          shortcut);
    }
    painter->restore();

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOption arrow(*item);
        arrow.rect =
            QRect(rect.right() - kMenuArrowWidth, rect.top(), kMenuArrowWidth - 4, rect.height());
        // The arrow is drawn by another primitive, which picks its own palette role, so the three
        // likely text roles are set on the copied option. The item's own palette stays as it is.
        arrow.palette.setColor(QPalette::ButtonText, text);
        arrow.palette.setColor(QPalette::WindowText, text);
        arrow.palette.setColor(QPalette::Text, text);
        proxy()->drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
}

// The menu bar draws its items in its own font (a window may make it bold); measuring them in
// the action's font would cut the wider text off.
QFont MacMetalStyle::menuBarFont(const QStyleOptionMenuItem* item, const QWidget* widget) {
    // Used for both measuring and drawing, so the two cannot drift apart. The item's font is the
    // fallback when no widget is given.
    return widget ? widget->font() : item->font;
}

void MacMetalStyle::drawMenuBarItem(const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item) return;
    const bool enabled = item->state & State_Enabled;
    // Being selected is not enough for the highlight: the item must also be pressed, under the
    // mouse or focused.
    const bool active = enabled && (item->state & State_Selected) &&
                        (item->state & (State_Sunken | State_MouseOver | State_HasFocus));
    const QRect rect = item->rect;
    if (active) drawSelection(painter, rect.adjusted(1, 2, -1, -2), 4);
    const QColor text = !enabled ? item->palette.color(QPalette::Disabled, QPalette::WindowText)
                        : active ? QColor(Qt::white)
                                 : item->palette.color(QPalette::WindowText);
    const QFont font = menuBarFont(item, widget);
    const QFontMetrics metrics(font);
    // The ampersand marks the mnemonic and is not drawn, so it is taken out before measuring;
    // sizeFromContents does the same.
    const int textWidth = metrics.horizontalAdvance(QString(item->text).remove(u'&'));
    const bool hasIcon = !item->icon.isNull();
    const int contentWidth = textWidth + (hasIcon ? kMenuIconWidth + kMenuBarIconGap : 0);
    // Icon and text are centred as one block. With a text 40 wide and an icon the content is 40 +
    // 16 + 4 = 60; in the 76 pixels that sizeFromContents gives, it starts 8 from the left.
    int x = rect.left() + (rect.width() - contentWidth) / 2;
    if (hasIcon) {
        const QRect iconRect(x, rect.center().y() - kMenuIconWidth / 2 + 1, kMenuIconWidth,
                             kMenuIconWidth);
        item->icon.paint(painter, iconRect, Qt::AlignCenter,
                         enabled ? QIcon::Normal : QIcon::Disabled);
        x += kMenuIconWidth + kMenuBarIconGap;
    }
    painter->save();
    painter->setPen(text);
    painter->setFont(font);
    int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine;
    flags |= proxy()->styleHint(SH_UnderlineShortcut, item, widget) ? Qt::TextShowMnemonic
                                                                    : Qt::TextHideMnemonic;
    painter->drawText(QRect(x, rect.top(), rect.right() - x, rect.height()), flags, item->text);
    painter->restore();
}

// Gives the sizes that drawMenuItem and drawMenuBarItem rely on. Breaking out of the switch, as
// for an option of the wrong type, leaves the answer to the base style.
QSize MacMetalStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& size, const QWidget* widget) const {
    switch (type) {
        case CT_MenuItem: {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (!item) break;
            if (item->menuItemType == QStyleOptionMenuItem::Separator) return {size.width(), 7};
            // For a text 100 wide without icon or shortcut this is 100 + 8 + 16 + 8 + 16 = 148.
            // Drawing starts the caption at 4 + 16 + 8 = 28 and leaves it 147 - 28 - 16 = 103
            // pixels, so it fits. A check column adds 18 on both sides of the sum.
            int width = size.width() + 2 * kMenuItemPadding +
                        std::max(item->maxIconWidth, kMenuIconWidth) + kMenuGap + kMenuArrowWidth;
            if (item->menuHasCheckableItems) width += kMenuCheckWidth;
            if (item->reservedShortcutWidth > 0)
                width += item->reservedShortcutWidth + 2 * kMenuGap;
            if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) {
                QFont bold = item->font;
                bold.setBold(true);
                // The default item is drawn bold, while the incoming width is for the item's
                // normal font, so just the difference is added.
                width += QFontMetrics(bold).horizontalAdvance(item->text) -
                         item->fontMetrics.horizontalAdvance(item->text);
            }
            return {width, std::max(size.height(), kMenuIconWidth) + 8};
        }
        case CT_MenuBarItem: {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (!item || item->menuItemType == QStyleOptionMenuItem::Separator) break;
            const QFontMetrics metrics(menuBarFont(item, widget));
            int width = metrics.horizontalAdvance(QString(item->text).remove(u'&'));
            if (!item->icon.isNull()) width += kMenuIconWidth + kMenuBarIconGap;
            // Leaves 8 pixels on either side of the content and 5 above and below it.
            return {width + 16, std::max(metrics.height(), kMenuIconWidth) + 10};
        }
        default:
            break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int MacMetalStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
    switch (metric) {
        case PM_MenuBarItemSpacing:
            return 2;
        case PM_MenuPanelWidth:
            // Matches the one-pixel outline drawn for PE_FrameMenu.
            return 1;
        case PM_MenuHMargin:
            return 2;
        case PM_MenuVMargin:
            return 3;
        case PM_SplitterWidth:
            // Room for the light edge, three pixels of metal and the dark edge painted in
            // CE_Splitter; the grip dots, 2 pixels across, fit on the face.
            return 5;
        case PM_ToolBarItemSpacing:
            return 1;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int MacMetalStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
    switch (hint) {
        case SH_MenuBar_AltKeyNavigation:
            // Lets the Alt key move the focus to the menu bar.
            return 1;
        case SH_Menu_MouseTracking:
        case SH_MenuBar_MouseTracking:
            // Menus and the menu bar follow the mouse without a button held down, which the
            // highlight under the mouse depends on.
            return 1;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void applyMacMetal() {
    auto* style = new MacMetalStyle;
    // The application takes ownership of the style and keeps it alive, so the pointer can still be
    // used on the next line and must not be deleted here.
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
}

}  // namespace skin

/*
 * Declares a Qt proxy style: an override takes over one part of drawing, sizing or hinting, and
 * what it passes on goes to the base style that QProxyStyle wraps.
 */
#pragma once

#include <QProxyStyle>

class QStyleOptionMenuItem;

namespace skin {

// The program's own look, "MacMetal (internal)": brushed-metal greys, rounded buttons, and
// menus drawn to match. It draws every window and changes no behaviour.
class MacMetalStyle final : public QProxyStyle {
    Q_OBJECT
public:
    static QString skinName() { return QStringLiteral("MacMetal (internal)"); }

    MacMetalStyle();

    QPalette standardPalette() const override;
    void polish(QPalette& palette) override;
    void polish(QWidget* widget) override;
    // Qt calls this for a widget that leaves the style, so whatever polish(QWidget*) sets on a
    // widget has to be taken back here.
    void unpolish(QWidget* widget) override;

    // One style object serves many widgets, and this method is const: what differs between widgets
    // has to come from `option` or `widget`, and `widget` may be null.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

protected:
    // Sees the events only of objects this style was installed on as a filter; returning true
    // keeps the event from its object.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void brushWindow(QWidget* window);
    void drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawMenuBarItem(const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const;
    static QFont menuBarFont(const QStyleOptionMenuItem* item, const QWidget* widget);
};

// Installs the skin and its palette on the whole application.
void applyMacMetal();

}  // namespace skin

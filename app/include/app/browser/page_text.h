#pragma once

#include <QString>

class QDialog;
class QWidget;

// The page's text in a window of its own, «Текст страницы», read-only with a caret: a screen
// reader reads it by line, word and letter and reads it all, which it cannot do in the page.
// Escape closes it. Returns the window, which deletes itself when closed.
QDialog* showPageText(QWidget* parent, const QString& title, const QString& text);

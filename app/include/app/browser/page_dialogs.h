#pragma once

class QObject;
class QWidget;

// Answers a page's alert, confirm, prompt or "leave the page?" question, given as the Quick
// view's dialog request, with the program's message boxes.
void answerPageDialog(QWidget* parent, QObject* request);

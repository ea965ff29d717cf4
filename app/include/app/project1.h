#pragma once

#include <memory>

#include "app/form1.h"
#include "app/logic/command_line.h"

class TAbout;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;

// What the command line asks of the main window; the course lies in programDir's Info/.
MainWindowOptions MainWindowOptionsFrom(const logic::CommandLine& line, QString programDir);

// The application's title, desktop identity, icon and skin; needs the QApplication.
void SetUpApplication();

// The eight windows of the program, created once in their fixed order, the main window first.
class ProgramWindows {
public:
    explicit ProgramWindows(MainWindowOptions options);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    TForm1& mainWindow() { return *form1_; }

private:
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm5> form5_;
    std::unique_ptr<TForm6> form6_;
    std::unique_ptr<TForm7> form7_;
    std::unique_ptr<TAbout> about_;
    std::unique_ptr<TForm8> form8_;
};

// Program entry: sets up the application, creates the windows and runs the event loop until the
// main window closes.
int Project1(int argc, char** argv);

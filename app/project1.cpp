#include "app/project1.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>

#include "admin/ui/form4.h"
#include "admin/ui/form7.h"
#include "app/about.h"
#include "app/form1.h"
#include "app/form2.h"
#include "app/form3.h"
#include "app/shell/accessibility.h"
#include "app/shell/webengine_env.h"
#include "app/skin/mac_metal_style.h"
#include "testing/ui/form5.h"
#include "testing/ui/form6.h"

namespace {

MainWindowOptions optionsFrom(const QStringList& arguments) {
    MainWindowOptions options;
    options.programDir = QCoreApplication::applicationDirPath() + u'/';
    options.forceSimulatedStand = arguments.contains(QStringLiteral("--simulated-stand"));
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("--com="))) options.comDevice = argument.mid(6);
        if (argument.startsWith(QStringLiteral("--lpt="))) options.lptDevice = argument.mid(6);
    }
    return options;
}

}  // namespace

void SetUpApplication() {
    QApplication::setApplicationName(QStringLiteral("Велорна"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velorna.Velorna"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/velorna.svg")));
    skin::applyMacMetal();
    shell::installAccessibility();
}

ProgramWindows::ProgramWindows(MainWindowOptions options)
    : form1_(std::make_unique<TForm1>(std::move(options))),
      form2_(std::make_unique<TForm2>(form1_.get())),
      form3_(std::make_unique<TForm3>(*form1_, form1_.get())),
      form4_(std::make_unique<TForm4>(form1_->courseTable(), form1_.get())),
      form5_(std::make_unique<TForm5>(form1_.get())),
      form6_(std::make_unique<TForm6>(form5_.get())),
      form7_(std::make_unique<TForm7>(form1_.get())),
      about_(std::make_unique<TAbout>(form1_.get())) {
    form5_->setDurationDialog(form6_.get());
    form1_->setDialogs(
        {form2_.get(), form3_.get(), form4_.get(), form5_.get(), form7_.get(), about_.get()});
}

// The dialogs are children of the main window: they go first, then the main window.
ProgramWindows::~ProgramWindows() {
    about_.reset();
    form7_.reset();
    form6_.reset();
    form5_.reset();
    form4_.reset();
    form3_.reset();
    form2_.reset();
}

int Project1(int argc, char** argv) {
    shell::prepareWebEngineProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    shell::preparePageAccessibility();
    SetUpApplication();

    ProgramWindows windows(optionsFrom(QApplication::arguments()));
    windows.mainWindow().showMaximized();
    return QApplication::exec();
}

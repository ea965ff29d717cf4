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
#include "app/shell/webengine_env.h"
#include "app/skin/mac_metal_style.h"
#include "testing/ui/form5.h"
#include "testing/ui/form6.h"

namespace {

MainWindowOptions optionsFrom(const QStringList& arguments) {
    MainWindowOptions options;
    options.programDir = QCoreApplication::applicationDirPath() + u'/';
    options.forceSimulatedStand = arguments.contains(QStringLiteral("--simulated-stand"));
    return options;
}

}  // namespace

int Project1(int argc, char** argv) {
    shell::prepareWebEngineProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Велорна"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velorna.Velorna"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/velorna.svg")));
    skin::applyMacMetal();

    TForm1 form1(optionsFrom(QApplication::arguments()));
    TForm2 form2(&form1);
    TForm3 form3(form1, &form1);
    TForm4 form4(form1.courseTable(), &form1);
    TForm5 form5(&form1);
    TForm6 form6(&form5);
    form5.setDurationDialog(&form6);
    TForm7 form7(&form1);
    TAbout about(&form1);
    form1.setDialogs({&form2, &form3, &form4, &form5, &form7, &about});

    form1.showMaximized();
    return QApplication::exec();
}

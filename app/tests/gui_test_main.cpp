#include <gtest/gtest.h>

#include <QApplication>

#include "app/shell/accessibility.h"
#include "app/shell/webengine_env.h"

int main(int argc, char** argv) {
    // Window tests never need a display, also when CTest lists them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::prepareWebEngineProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    shell::preparePageAccessibility();
    shell::installAccessibility();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

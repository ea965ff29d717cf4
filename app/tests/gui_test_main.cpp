#include <gtest/gtest.h>

#include <QApplication>

#include "app/shell/webengine_env.h"

int main(int argc, char** argv) {
    shell::prepareWebEngineProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

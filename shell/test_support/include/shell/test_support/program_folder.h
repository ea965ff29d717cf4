#pragma once

// A temporary program folder for window tests: Info/ with a start page; the test writes the
// course table and any pages it needs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>

#include "shell/qstr.h"

namespace shell::test_support {

class ProgramFolder {
public:
    ProgramFolder() {
        EXPECT_TRUE(dir_.isValid());
        writeFile(QStringLiteral("Info/index.html"), "<html><body>Start</body></html>");
    }

    // The folder, ending in '/', as the main window takes it.
    QString path() const { return dir_.path() + u'/'; }
    std::string tablePath() const { return fromQ(path()) + "Info/table.dbf"; }

    // Writes a file below the folder, making its folders.
    void writeFile(const QString& relative, const QByteArray& content) const {
        const QString full = path() + relative;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile file(full);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << fromQ(full);
        file.write(content);
    }

private:
    QTemporaryDir dir_;
};

}  // namespace shell::test_support

// Writes the sample tests of the course: every drawing (*.svg) of the drawings folder as a PNG
// in <output folder>/pictures, and every question file template (UTF-8, "@PICTURES@" standing
// for that picture folder) in Windows-1251 under its own name in the output folder. Refuses a
// template that does not read whole or names a picture that is not there.
//
//   quiz_samples <drawings folder> <output folder> <template>...
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "shell/qstr.h"
#include "shell/quiet_start.h"
#include "quiz/question_file.h"

namespace {

constexpr std::string_view kPictureFolder = "@PICTURES@";

void DrawPictures(const QDir& from, const QDir& to) {
    for (const QFileInfo& svg : from.entryInfoList({QStringLiteral("*.svg")}, QDir::Files)) {
        QSvgRenderer renderer(svg.filePath());
        if (!renderer.isValid())
            throw std::runtime_error("not a drawing: " + shell::fromQ(svg.filePath()));
        QImage image(renderer.defaultSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        const QString png = to.filePath(svg.completeBaseName() + QStringLiteral(".png"));
        if (!image.save(png)) throw std::runtime_error("cannot write " + shell::fromQ(png));
    }
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteQuestionFile(const std::string& from, const std::string& to,
                       const std::string& pictures) {
    quiz::EditorTable table = quiz::ReadEditorQuestions(quiz::SplitLines(ReadText(from)));
    for (int n = 1; n <= table.QuestionCount; ++n) {
        std::string& picture = table.question(n).picture;
        if (picture.starts_with(kPictureFolder))
            picture = pictures + picture.substr(kPictureFolder.size());
    }
    quiz::SaveQuestionLines(quiz::WriteQuestionLines(table), to);

    const quiz::TestTable written = quiz::ReadTestQuestions(quiz::LoadQuestionLines(to));
    for (const int n : quiz::FindMissingPictures(written))
        throw std::runtime_error("question " + std::to_string(n) + " names a missing picture " +
                                 written.question(n).picture);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <drawings folder> <output folder> <template>...\n",
                     argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::prepareQuietStart();
    QGuiApplication app(argc, argv);
    try {
        const std::filesystem::path output = std::filesystem::absolute(argv[2]);
        const std::filesystem::path pictures = output / "pictures";
        std::filesystem::create_directories(pictures);
        DrawPictures(QDir(QString::fromLocal8Bit(argv[1])),
                     QDir(QString::fromStdString(pictures.string())));
        for (int i = 3; i < argc; ++i) {
            const std::filesystem::path from = argv[i];
            WriteQuestionFile(from.string(), (output / from.filename()).string(),
                              pictures.string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}

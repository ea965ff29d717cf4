#include "app/project1.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QtWebEngineQuick>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "admin/ui/form4.h"
#include "admin/ui/form7.h"
#include "app/about.h"
#include "app/bench_mode.h"
#include "app/form1.h"
#include "app/form2.h"
#include "app/form3.h"
#include "app/form8.h"
#include "app/logic/graphical_session.h"
#include "app/skin/mac_metal_style.h"
#include "check/course_check.h"
#include "search/run_search.h"
#include "shell/accessibility.h"
#include "shell/qstr.h"
#include "shell/qt_translation.h"
#include "shell/quiet_start.h"
#include "shell/webengine_env.h"
#include "testing/ui/form5.h"
#include "testing/ui/form6.h"

namespace {

constexpr const char* kNoSession =
    "Велорне нужен графический сеанс, а его нет: запустите её с рабочего стола или из терминала "
    "в нём (там заданы DISPLAY или WAYLAND_DISPLAY).\n";
constexpr const char* kSessionUnreachable =
    "Велорна не смогла подключиться к графическому сеансу: проверьте DISPLAY или WAYLAND_DISPLAY "
    "и права на доступ к дисплею.\n";

// getenv returns null for an unset variable, and a string_view must not be built from null. Unset
// and empty variables therefore look the same to the caller.
std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

// The folder --check and --search read: the one given, or Info beside the program, found as Qt
// finds the program's folder, without Qt.
std::filesystem::path courseFolderOf(const logic::CommandLine& line, const char* program) {
    if (!line.courseFolder.empty()) return line.courseFolder;
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) executable = std::filesystem::absolute(program, error);
    return executable.parent_path() / "Info";
}

// Qt ends the process when no platform plugin starts, as for a display that is named but cannot
// be reached; while the application is being created that is what a fatal message means.
QtMessageHandler qtHandler = nullptr;

void reportPlatformFailure(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    // Lesser messages go on to the handler that was installed before, which Project1 stores in
    // qtHandler.
    if (type != QtFatalMsg) {
        qtHandler(type, context, message);
        return;
    }
    std::cerr << kSessionUnreachable;
    // Leaves at once without running destructors or exit handlers, because the application object
    // is only half built at this point. Returning would let Qt abort the process.
    std::_Exit(1);
}

}  // namespace

MainWindowOptions MainWindowOptionsFrom(const logic::CommandLine& line, QString programDir) {
    MainWindowOptions options;
    options.programDir = std::move(programDir);
    options.forceSimulatedStand = line.simulatedStand;
    options.singleWriter = line.singleWriter;
    options.comDevice = shell::toQ(line.comDevice);
    options.lptDevice = shell::toQ(line.lptDevice);
    return options;
}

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
      about_(std::make_unique<TAbout>(form1_.get())),
      form8_(std::make_unique<TForm8>(*form1_, form1_->courseFolder(), form1_.get())) {
    form5_->setDurationDialog(form6_.get());
    form1_->setDialogs({form2_.get(), form3_.get(), form4_.get(), form5_.get(), form7_.get(),
                        about_.get(), form8_.get()});
}

// The dialogs are children of the main window: they go first, then the main window.
ProgramWindows::~ProgramWindows() {
    form8_.reset();
    about_.reset();
    form7_.reset();
    form6_.reset();
    form5_.reset();
    form4_.reset();
    form3_.reset();
    form2_.reset();
}

int Project1(int argc, char** argv) {
    const logic::ParsedCommandLine parsed =
        logic::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "velorna: " << parsed.error << "\nСписок параметров: velorna --help\n";
        return 2;
    }
    if (parsed.line.help) {
        std::cout << logic::HelpText(logic::ManualCommand(
            courseFolderOf({}, argv[0]).parent_path(), VELORNA_SOURCE_MANUAL));
        return 0;
    }
    if (parsed.line.version) {
        std::cout << logic::VersionText(VELORNA_VERSION);
        return 0;
    }
    if (parsed.line.checkCourse)
        return check::RunCourseCheck(courseFolderOf(parsed.line, argv[0]), std::cout);
    if (parsed.line.searchCourse) {
        return search::RunCourseSearch(courseFolderOf(parsed.line, argv[0]),
                                       parsed.line.searchWords, std::cout);
    }
    if (!logic::HasGraphicalSession({environment("QT_QPA_PLATFORM"), environment("WAYLAND_DISPLAY"),
                                     environment("DISPLAY")})) {
        std::cerr << kNoSession;
        return 1;
    }

    shell::prepareQuietStart();
    shell::prepareWebEngineProcess();
    // The web engine reports its graphics set-up on every start; its warnings still show.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QtWebEngineQuick::initialize();
    // Qt sees the program's name only: every argument has been read above.
    int qtArgc = 1;
    qtHandler = qInstallMessageHandler(reportPlatformFailure);
    QApplication application(qtArgc, argv);
    qInstallMessageHandler(qtHandler);
    shell::installQtTranslation();
    shell::preparePageAccessibility();
    SetUpApplication();

    ProgramWindows windows(
        MainWindowOptionsFrom(parsed.line, QCoreApplication::applicationDirPath() + u'/'));
    attachBenchMode(windows.mainWindow());
    windows.mainWindow().showMaximized();
    return QApplication::exec();
}

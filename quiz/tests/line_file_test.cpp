#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"
#include "quiz/file_messages.h"
#include "quiz/question_file.h"

namespace quiz {
namespace {

using file_replace::test_support::ThrownMessage;

using file_replace::test_support::ReadAll;
using file_replace::test_support::ScratchFolder;
using file_replace::test_support::WriteBytes;

struct SplitCase {
    const char* name;
    std::string text;
    Lines lines;
};

TEST(SplitLines, BreaksAtEveryKindOfLineEnd) {
    const SplitCase cases[] = {
        {"empty", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"mixed", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"no final break", "a\r\nb", {"a", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"empty lines", "\r\n\r\n", {"", ""}},
        {"lone CR", "\r", {""}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.name;
}

class LineFile : public ::testing::Test {
protected:
    ScratchFolder folder_;
};

TEST_F(LineFile, LoadsWindows1251AsUtf8) {
    const std::string path = folder_.Path("q");
    WriteBytes(path, "\xC2\xEE\xEF\xF0\xEE\xF1\r\n\xB9 1\n");
    EXPECT_EQ(LoadQuestionLines(path), (Lines{"Вопрос", "№ 1"}));
}

TEST_F(LineFile, LoadFailsWithTheFullPathAndTheReason) {
    const std::string missing = folder_.Path("нет такого");
    EXPECT_EQ(ThrownMessage<QuestionFileError>([&] { LoadQuestionLines(missing); }),
              "Cannot open file \"" + missing + "\". Нет такого файла или папки");
    EXPECT_EQ(ThrownMessage<QuestionFileError>([&] { LoadQuestionLines(folder_.Root().string()); }),
              "Cannot open file \"" + folder_.Root().string() + "\". Это папка, а не файл");
}

TEST_F(LineFile, RefusesAFileFarTooLargeForQuestions) {
    const std::string path = folder_.Path("фильм.avi");
    WriteBytes(path, "");
    std::filesystem::resize_file(path, 17 * 1024 * 1024);
    EXPECT_EQ(ThrownMessage<QuestionFileError>([&] { LoadQuestionLines(path); }),
              "Файл «" + path + "» слишком велик для файла вопросов: 17 МБ");
}

TEST_F(LineFile, SavesWindows1251WithCrLfAfterEveryLine) {
    const std::string path = folder_.Path("q");
    SaveQuestionLines({"Вопрос", "", "№ 1"}, path);
    EXPECT_EQ(ReadAll(path), "\xC2\xEE\xEF\xF0\xEE\xF1\r\n\r\n\xB9 1\r\n");
    EXPECT_EQ(LoadQuestionLines(path), (Lines{"Вопрос", "", "№ 1"}));

    SaveQuestionLines({}, path);
    EXPECT_EQ(ReadAll(path), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Root()), {}), 1)
        << "the new file is renamed over the old one, nothing else is left";
}

TEST_F(LineFile, RefusesWhatTheFileCannotHoldAndLeavesTheOldFile) {
    const std::string path = folder_.Path("q");
    WriteBytes(path, "old\r\n");
    const struct {
        Lines lines;
        std::string message;
    } cases[] = {
        {{"ok", "галочка ✓"},
         "Строка 2 не может быть записана: знака «✓» нет в кодировке Windows-1251"},
        {{"две\nстроки"}, "Строка 1 не может быть записана: в ней есть перевод строки"},
        {{"\xD0"}, "Строка 1 не может быть записана: текст в ней испорчен"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThrownMessage<QuestionFileError>([&] { SaveQuestionLines(c.lines, path); }),
                  c.message);
        EXPECT_EQ(ReadAll(path), "old\r\n");
    }
}

TEST_F(LineFile, SaveFailsWhenTheFileCannotBeCreated) {
    const std::string path = folder_.Path("нет папки/q");
    EXPECT_EQ(ThrownMessage<QuestionFileError>([&] { SaveQuestionLines({"a"}, path); }),
              "Cannot create file \"" + path + "\". Нет такого файла или папки");
}

// A write that fails half-way (here: over the file size limit) must not touch the old file.
TEST_F(LineFile, FailedWriteLeavesTheOldFileWhole) {
    const std::string path = folder_.Path("q");
    WriteBytes(path, "old\r\n");
    const Lines big(1000, std::string(100, 'x'));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(SaveQuestionLines(big, path), QuestionFileError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(ReadAll(path), "old\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Root()), {}), 1)
        << "the half-written file is removed";
}

TEST_F(LineFile, SaveKeepsTheOldFilesPermissions) {
    const std::string path = folder_.Path("q");
    WriteBytes(path, "old\r\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    SaveQuestionLines({"new"}, path);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

// The process id of a child that has already ended.
pid_t GoneProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(LineFile, SaveRemovesWhatKilledSavesOfTheSameFileLeftBehind) {
    const std::string path = folder_.Path("q");
    const std::string gone = std::to_string(GoneProcess());
    const std::string alive = std::to_string(::getpid());
    const std::vector<std::string> removed = {".q.saving." + gone + ".0",
                                              ".q.saving." + gone + ".7"};
    const std::vector<std::string> kept = {
        ".q.saving." + alive + ".3",     // a save still running
        ".other.saving." + gone + ".0",  // another file's
        ".q.saving." + gone + ".x",      // not a name saves give
        ".q.saving." + gone,
        "q.saving." + gone + ".0",
    };
    for (const auto& names : {removed, kept})
        for (const std::string& name : names) WriteBytes(folder_.Path(name), "half a file");
    std::filesystem::create_directory(folder_.Path(".q.saving." + gone + ".9"));

    SaveQuestionLines({"new"}, path);
    EXPECT_EQ(ReadAll(path), "new\r\n");
    for (const std::string& name : removed)
        EXPECT_FALSE(std::filesystem::exists(folder_.Path(name))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(folder_.Path(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(folder_.Path(".q.saving." + gone + ".9")))
        << "only files are removed";
}

TEST_F(LineFile, SaveThroughALinkRemovesLeftoversBesideTheFileItNames) {
    std::filesystem::create_directory(folder_.Path("real"));
    const std::string real = folder_.Path("real/q");
    const std::string link = folder_.Path("link");
    WriteBytes(real, "old\r\n");
    std::filesystem::create_symlink(real, link);
    const std::string leftover =
        folder_.Path("real/.q.saving." + std::to_string(GoneProcess()) + ".0");
    WriteBytes(leftover, "half");
    SaveQuestionLines({"new"}, link);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(ReadAll(real), "new\r\n");
}

TEST_F(LineFile, SaveThroughALinkReplacesTheFileItNames) {
    const std::string real = folder_.Path("real");
    const std::string link = folder_.Path("link");
    WriteBytes(real, "old\r\n");
    std::filesystem::create_symlink(real, link);
    SaveQuestionLines({"new"}, link);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadAll(real), "new\r\n");
}

// The message of the QuestionFileError that `save` throws; "" when it saves.
template <typename Save>
std::string Refusal(Save save) {
    try {
        save();
    } catch (const QuestionFileError& error) {
        return error.what();
    }
    return "";
}

TEST_F(LineFile, SaveReplacesNoFifoNorDeviceItNamesOrALinkLeadsTo) {
    // The test's own device, a second name of /dev/null: a save that replaced it would
    // otherwise replace the system's.
    const std::string fifo = folder_.Path("канал");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    std::vector<std::string> paths = {fifo};
    const std::string device = folder_.Path("устройство");
    if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
        paths.push_back(device);
        std::filesystem::create_symlink(device, folder_.Path("ссылка"));
        paths.push_back(folder_.Path("ссылка"));
    }
    for (const std::string& path : paths) {
        EXPECT_EQ(Refusal([&] { SaveQuestionLines({"new"}, path); }),
                  "Файл «" + path + "» не является обычным файлом")
            << path;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(std::filesystem::is_character_file(device), paths.size() > 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Root()), {}),
              std::ssize(paths))
        << "no new file is left";
}

TEST_F(LineFile, SaveRefusesAFileWithAnotherHardLink) {
    const std::string path = folder_.Path("q");
    WriteBytes(path, "old\r\n");
    ASSERT_EQ(::link(path.c_str(), folder_.Path("copy").c_str()), 0);
    EXPECT_EQ(Refusal([&] { SaveQuestionLines({"new"}, path); }),
              "Файл «" + path +
                  "» нельзя сохранить: у него есть другие имена (жёстких ссылок: 2), а "
                  "сохранённый файл заменил бы только одно из них, и по остальным остались бы "
                  "прежние вопросы. Оставьте файлу одно имя и повторите");
    EXPECT_EQ(ReadAll(path), "old\r\n");
    EXPECT_EQ(ReadAll(folder_.Path("copy")), "old\r\n");
}

TEST_F(LineFile, SaveKeepsTheOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "отдать файл другому пользователю может только root";
    const std::string real = folder_.Path("real");
    WriteBytes(real, "old\r\n");
    ASSERT_EQ(::chown(real.c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    std::filesystem::create_symlink(real, folder_.Path("link"));
    SaveQuestionLines({"new"}, folder_.Path("link"));
    struct stat saved {};
    ASSERT_EQ(::stat(real.c_str(), &saved), 0);
    EXPECT_EQ(saved.st_uid, 4321u);
    EXPECT_EQ(saved.st_gid, 8765u);
    EXPECT_EQ(saved.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadAll(real), "new\r\n");
}

// The refusal that a save of `path` meets from another user, whose groups are `group` and
// `otherGroup`; "" when it saves.
std::string RefusalToAnotherUser(const std::string& path, gid_t group, gid_t otherGroup) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        const gid_t groups[] = {otherGroup};
        const std::string refusal =
            ::setgroups(1, groups) != 0 || ::setgid(group) != 0 || ::setuid(4321) != 0
                ? "no other user"
                : Refusal([&] { SaveQuestionLines({"new"}, path); });
        if (::write(pipeFds[1], refusal.data(), refusal.size()) < 0) ::_exit(1);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string refusal;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        refusal.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    ::waitpid(pid, nullptr, 0);
    return refusal;
}

// As teachers share a folder of question files: a teacher of the file's group saves it and
// the group keeps it; one outside the group could not give it back, and saves nothing.
TEST_F(LineFile, SaveByAnotherUserKeepsTheGroupOrRefuses) {
    if (::geteuid() != 0) GTEST_SKIP() << "стать другим пользователем может только root";
    constexpr gid_t kTeachers = 8765;
    constexpr gid_t kOthers = 8766;
    ASSERT_EQ(::chmod(folder_.Root().c_str(), 0777), 0);
    const std::string path = folder_.Path("q");
    WriteBytes(path, "old\r\n");
    ASSERT_EQ(::chown(path.c_str(), 0, kTeachers), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);

    EXPECT_EQ(RefusalToAnotherUser(path, kOthers, kOthers),
              "Файл «" + path +
                  "» не сохранён: новый файл не может остаться за группой прежнего "
                  "(пользователь 0, группа 8765): " +
                  SystemReason(EPERM));
    EXPECT_EQ(ReadAll(path), "old\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Root()), {}), 1)
        << "no new file is left";

    EXPECT_EQ(RefusalToAnotherUser(path, kOthers, kTeachers), "");
    EXPECT_EQ(ReadAll(path), "new\r\n");
    struct stat saved {};
    ASSERT_EQ(::stat(path.c_str(), &saved), 0);
    EXPECT_EQ(saved.st_gid, kTeachers);
    EXPECT_EQ(saved.st_mode & 07777, 0666u);
}

}  // namespace
}  // namespace quiz

#include "app/logic/course_folder_reads.h"

#include <gtest/gtest.h>

namespace logic {
namespace {

constexpr const char* kFolder = "/mnt/course/Info";
constexpr const char* kError = "Таблица курса «/mnt/course/Info/table.dbf» не найдена";

TEST(CourseFolderReads, AFolderThatCannotBeReadIsSaidOnceUntilAReadGoesThrough) {
    CourseFolderReads reads;
    EXPECT_FALSE(reads.Unreadable());
    const std::optional<std::string> first = reads.Failed(kFolder, kError);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first,
              "Папка курса «/mnt/course/Info» не читается (Таблица курса "
              "«/mnt/course/Info/table.dbf» не найдена). Оглавление остаётся таким, каким было "
              "прочитано раньше; папка будет прочитана снова, когда вы выберете раздел.");
    EXPECT_TRUE(reads.Unreadable());
    for (int again = 0; again < 3; ++again) EXPECT_FALSE(reads.Failed(kFolder, kError));

    reads.Succeeded();
    EXPECT_FALSE(reads.Unreadable());
    EXPECT_TRUE(reads.Failed(kFolder, kError)) << "a new outage is said again";
}

TEST(CourseFolderReads, TheErrorsOwnFullStopIsNotDoubled) {
    CourseFolderReads reads;
    const std::optional<std::string> said =
        reads.Failed(kFolder, "Не удалось прочитать таблицу: Transport endpoint is not connected.");
    ASSERT_TRUE(said);
    EXPECT_NE(said->find("not connected). Оглавление"), std::string::npos) << *said;
}

}  // namespace
}  // namespace logic

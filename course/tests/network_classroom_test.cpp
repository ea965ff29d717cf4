// The classroom over a real network file system: the teacher writes the table in the server's
// own folder, the students read it through a FUSE mount of that folder (network_mount.sh).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "course/test_support/classroom.h"

namespace course {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

TEST(NetworkClassroom, StudentsOnTheMountReadOnlyWholeTablesAndSeeEveryWriteInTime) {
    const std::string server = Environment("VELORNA_SERVER_FOLDER");
    const std::string mounted = Environment("VELORNA_MOUNTED_FOLDER");
    if (server.empty() || mounted.empty()) GTEST_SKIP() << "runs under network_mount.sh";
    const std::string kind = Environment("VELORNA_MOUNT_KIND");

    test_support::ClassroomPlan plan;
    plan.students = 4;
    plan.rounds = 12;
    plan.studentPath = mounted + "/table.dbf";
    // Longer than the mounts keep a file's attributes by default, so that every write can be
    // read before the next one.
    plan.teacherPauseMs = 300;
    plan.finalPatienceMs = 60000;
    const test_support::ClassroomOutcome outcome =
        test_support::RunClassroom(server + "/table.dbf", plan);

    EXPECT_EQ(outcome.teacherStatus, 0) << outcome.teacherError;
    EXPECT_EQ(outcome.packs, plan.rounds) << outcome.teacherError;
    ASSERT_EQ(outcome.students.size(), static_cast<std::size_t>(plan.students));
    for (std::size_t s = 0; s < outcome.students.size(); ++s) {
        const test_support::StudentFigures& student = outcome.students[s];
        EXPECT_EQ(student.faults, 0) << kind << ", student " << s << ": " << student.firstFault;
        EXPECT_TRUE(student.sawFinal)
            << kind << ", student " << s << " after " << student.refreshes << " refreshes";
        EXPECT_EQ(student.exitStatus, 0) << kind << ", student " << s;
    }
    ASSERT_FALSE(outcome.delaysMs.empty()) << kind << ": no student read any write";
    std::printf(
        "%s: a post or pack first read after median %.1f ms, worst %.1f ms "
        "(%zu read, %d missed for the next write)\n",
        kind.c_str(), Median(outcome.delaysMs),
        *std::max_element(outcome.delaysMs.begin(), outcome.delaysMs.end()),
        outcome.delaysMs.size(), outcome.unseen);
}

// A teacher's copy started on the mount would keep its locks on this machine, where the
// teacher's copy at the server never sees them: it reads only, and says why.
TEST(NetworkClassroom, ATeachersCopyOnTheMountOpensTheTableReadOnly) {
    const std::string mounted = Environment("VELORNA_MOUNTED_FOLDER");
    if (mounted.empty()) GTEST_SKIP() << "runs under network_mount.sh";
    const std::string kind = Environment("VELORNA_MOUNT_KIND");
    const std::string atServer = Environment("VELORNA_SERVER_FOLDER") + "/locks.dbf";
    {
        Table creator;
        creator.Open(atServer);
    }
    // The server's user may write it: only the locks make the copy read-only.
    ASSERT_EQ(::chmod(atServer.c_str(), 0666), 0);
    Table teacher;
    teacher.Open(mounted + "/locks.dbf");
    EXPECT_TRUE(teacher.ReadOnly());
    ASSERT_TRUE(teacher.LocksStayLocal().has_value());
    EXPECT_EQ(teacher.LocksStayLocal()->type, "fuse." + kind);
    EXPECT_NE(teacher.ReadOnlyReason().find(mounted), std::string::npos)
        << teacher.ReadOnlyReason();
    EXPECT_THROW(teacher.Append(), TableError);

    Table alone;
    alone.SetSingleWriter(true);
    alone.Open(mounted + "/locks.dbf");
    EXPECT_FALSE(alone.ReadOnly()) << alone.ReadOnlyReason();
}

}  // namespace
}  // namespace course

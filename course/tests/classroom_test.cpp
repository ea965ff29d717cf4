// Thirty students reading one course table while the teacher edits and packs it, as real
// processes on one machine.

#include "course/tests/classroom.h"

#include <gtest/gtest.h>

#include "course/tests/dbf_fixture.h"

namespace course {
namespace {

TEST(Classroom, PacksGoThroughAndEveryStudentReadsOnlyWholeTablesEndingWithTheTeachers) {
    testing::ScratchFolder folder;
    const testing::ClassroomOutcome outcome =
        testing::RunClassroom(folder.Path("table.dbf"), testing::ClassroomPlan{});
    EXPECT_EQ(outcome.teacherStatus, 0) << outcome.teacherError;
    EXPECT_EQ(outcome.packs, testing::ClassroomPlan{}.rounds) << outcome.teacherError;
    ASSERT_EQ(outcome.students.size(), 30u);
    for (std::size_t s = 0; s < outcome.students.size(); ++s) {
        const testing::StudentFigures& student = outcome.students[s];
        EXPECT_EQ(student.faults, 0) << "student " << s << ": " << student.firstFault;
        EXPECT_TRUE(student.sawFinal)
            << "student " << s << " after " << student.refreshes << " refreshes";
        EXPECT_EQ(student.exitStatus, 0) << "student " << s;
    }
}

}  // namespace
}  // namespace course

// Thirty students reading one course table while the teacher edits and packs it, as real
// processes on one machine.

#include "course/test_support/classroom.h"

#include <gtest/gtest.h>

#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"

namespace course {
namespace {

TEST(Classroom, PacksGoThroughAndEveryStudentReadsOnlyWholeTablesEndingWithTheTeachers) {
    file_replace::test_support::ScratchFolder folder;
    const test_support::ClassroomOutcome outcome =
        test_support::RunClassroom(folder.Path("table.dbf"), test_support::ClassroomPlan{});
    EXPECT_EQ(outcome.teacherStatus, 0) << outcome.teacherError;
    EXPECT_EQ(outcome.packs, test_support::ClassroomPlan{}.rounds) << outcome.teacherError;
    ASSERT_EQ(outcome.students.size(), 30u);
    for (std::size_t s = 0; s < outcome.students.size(); ++s) {
        const test_support::StudentFigures& student = outcome.students[s];
        EXPECT_EQ(student.faults, 0) << "student " << s << ": " << student.firstFault;
        EXPECT_TRUE(student.sawFinal)
            << "student " << s << " after " << student.refreshes << " refreshes";
        EXPECT_EQ(student.exitStatus, 0) << "student " << s;
    }
}

}  // namespace
}  // namespace course

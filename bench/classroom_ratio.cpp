// A classroom on one course table: thirty students' copies that only read start together and
// refresh over and over while a teacher's copy posts, appends, marks and packs. Their start and
// refresh times against one student alone on the same table, in alternating runs.
//
//   velorna_classroom_ratio [RUNS] [ROUNDS]   prints the medians of the runs and their ratios

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "course/test_support/classroom.h"

namespace {

using course::test_support::ClassroomOutcome;
using course::test_support::ClassroomPlan;
using course::test_support::RunClassroom;

// Takes a copy, so the caller's run order stays as it was. An even count gives the upper of the
// two middle values: of 4 runs, index 2. The list must not be empty, which main ensures by
// refusing fewer than one run.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Divides by the number of students, so it is meant for outcomes with at least one; main does not
// call it for the teacher working alone.
double MeanStart(const ClassroomOutcome& outcome) {
    double sum = 0;
    for (const auto& student : outcome.students) sum += student.startMs;
    return sum / static_cast<double>(outcome.students.size());
}

// Weighs every refresh equally, not every student: 10 ms over 5 refreshes and 30 ms over 15 give
// 40 / 20 = 2 ms. With no refresh at all the mean is 0.
double MeanRefresh(const ClassroomOutcome& outcome) {
    double sum = 0;
    int count = 0;
    for (const auto& student : outcome.students) {
        sum += student.refreshMsTotal;
        count += student.refreshes;
    }
    return count == 0 ? 0 : sum / count;
}

// A student who never saw the final table counts as one more fault: 2 wrong reads and no final
// view add 3.
int Faults(const ClassroomOutcome& outcome) {
    int faults = 0;
    for (const auto& student : outcome.students) faults += student.faults + !student.sawFinal;
    return faults;
}

// A ratio above 1 means the measured case took longer than its reference.
void Line(const char* what, double ours, double reference) {
    std::printf("%-34s %9.3f ms %9.3f ms %7.2f\n", what, ours, reference, ours / reference);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 500;
    // atoi turns text that is no number into 0, so such arguments end here as well.
    if (runs < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: %s [RUNS] [ROUNDS]\n", argv[0]);
        return 2;
    }
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/velorna_classroom_XXXXXX";
    if (::mkdtemp(folder) == nullptr) return 1;
    const std::string path = std::string(folder) + "/table.dbf";

    ClassroomPlan classroom;
    classroom.rounds = rounds;
    ClassroomPlan alone;
    alone.students = 1;
    alone.teacher = false;
    // Copied after the rounds are set, so that the teacher does the same work in every plan that
    // has one.
    ClassroomPlan aloneWithTeacher = classroom;
    aloneWithTeacher.students = 1;
    ClassroomPlan teacherAlone = classroom;
    teacherAlone.students = 0;

    std::vector<double> start, refresh, startAlone, refreshAlone, refreshWithTeacher;
    std::vector<double> teacher, teacherWithoutStudents;
    int packs = 0;
    int faults = 0;
    int teacherFailures = 0;
    long refreshes = 0;
    // All four plans run in each pass, so a slow spell of the machine falls on the measured case
    // and its references alike.
    for (int run = 0; run < runs; ++run) {
        const ClassroomOutcome full = RunClassroom(path, classroom);
        start.push_back(MeanStart(full));
        refresh.push_back(MeanRefresh(full));
        packs += full.packs;
        teacher.push_back(full.teacherMs / rounds);
        faults += Faults(full);
        teacherFailures += full.teacherStatus != 0;
        for (const auto& student : full.students) refreshes += student.refreshes;

        // The lone student gets the refresh count that the first student of the full classroom
        // reached in this pass, and at least 1, so the mean has something to divide.
        alone.refreshes = std::max(1, full.students.front().refreshes);
        const ClassroomOutcome lone = RunClassroom(path, alone);
        startAlone.push_back(MeanStart(lone));
        refreshAlone.push_back(MeanRefresh(lone));
        faults += Faults(lone);

        const ClassroomOutcome withTeacher = RunClassroom(path, aloneWithTeacher);
        refreshWithTeacher.push_back(MeanRefresh(withTeacher));
        faults += Faults(withTeacher);

        const ClassroomOutcome empty = RunClassroom(path, teacherAlone);
        teacherWithoutStudents.push_back(empty.teacherMs / rounds);
        teacherFailures += empty.teacherStatus != 0;
    }
    std::filesystem::remove_all(folder);

    std::printf(
        "classroom: %d students, a teacher doing %d rounds of 5 posts, 5 appends, "
        "5 marks and a pack on a table of %d rows; median of %d alternating runs\n",
        classroom.students, rounds, classroom.baseRows, runs);
    std::printf("%-34s %12s %12s %7s\n", "", "ours", "reference", "ratio");
    Line("student start (Open)", Median(start), Median(startAlone));
    Line("student refresh", Median(refresh), Median(refreshAlone));
    // Same measured value as the line above, against a student who also has the teacher writing:
    // what remains is the cost of the other students.
    Line("  reference with the teacher", Median(refresh), Median(refreshWithTeacher));
    Line("teacher round (with 30 students)", Median(teacher), Median(teacherWithoutStudents));
    std::printf(
        "references: one student alone on the same table; one student while the same "
        "teacher works; the teacher without students\n");
    std::printf(
        "packs through: %d of %d; student refreshes: %ld; tables read wrong: %d; "
        "teacher failures: %d\n",
        packs, runs * rounds, refreshes, faults, teacherFailures);
    // Only the full classroom's packs are counted, and each round must get its pack through: 5
    // runs of 500 rounds need 2500.
    return faults == 0 && teacherFailures == 0 && packs == runs * rounds ? 0 : 1;
}

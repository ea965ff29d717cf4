#pragma once

#include <string>
#include <vector>

#include "course/table.h"

// A classroom on one course table, as real processes: student copies that may only read start
// together and refresh over and over while a teacher's copy posts, appends, marks and packs.
// Every student checks each table it reads: no record half written (every character field of a
// record carries the same tag), a record count and marks the teacher's table had at some
// moment, and, once the teacher is done, the teacher's final table after one more refresh.
namespace course::test_support {

// Opens as a student's copy does: opening for writing is refused for want of the right.
OpenFunction StudentOpen();

struct ClassroomPlan {
    int students = 30;
    bool teacher = true;      // without one, the students only refresh
    int rounds = 500;         // of posts, appends, marks and a pack
    int refreshes = 0;        // without a teacher: refreshes per student
    int baseRows = 60;        // the rows a pack keeps
    int rowsPerRound = 5;     // posted, then appended, marked and packed away, per round
    std::string studentPath;  // where students open the table; empty: the teacher's path
    int teacherPauseMs = 0;   // after each post and each pack, so that readers catch each one
    // Once the teacher is done, students refresh until they read its final table or this long
    // has passed; 0: one refresh.
    int finalPatienceMs = 0;
};

struct StudentFigures {
    double startMs = 0;  // Open
    int refreshes = 0;
    double refreshMsTotal = 0;
    double refreshMsMax = 0;
    int faults = 0;          // tables read that the teacher never had
    bool sawFinal = false;   // the teacher's final table after its last refresh
    std::string firstFault;  // what was wrong, when something was
    int exitStatus = 0;      // 0 when the student ran through
};

struct ClassroomOutcome {
    int packs = 0;             // packs that went through
    double teacherMs = 0;      // its rounds, from the moment every student had opened
    int teacherStatus = 0;     // 0 when every step of the teacher went through
    std::string teacherError;  // the first step that failed
    std::vector<StudentFigures> students;
    // For each student and each post and pack of the teacher it read: how long after the
    // teacher's write returned a refresh of the student's first showed it (0 when the refresh
    // came back before the write did).
    std::vector<double> delaysMs;
    int unseen = 0;  // posts and packs a student never read (the next write came first)
};

// Writes the starting table at `path` and runs the plan on it.
ClassroomOutcome RunClassroom(const std::string& path, const ClassroomPlan& plan);

}  // namespace course::test_support

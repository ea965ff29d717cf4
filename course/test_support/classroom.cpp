#include "course/test_support/classroom.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

namespace course::test_support {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kMostStudents = 64;
constexpr auto kLongestRun = 120s;  // a hung run ends instead of hanging the build
const char* const kTaggedFields[] = {"teory", "teory_path", "lab",  "lab_path",
                                     "Stend", "Stend_Path", "dwnl", "dwnl_path"};

struct SharedStudent {
    double startMs;
    int refreshes;
    double refreshMsTotal;
    double refreshMsMax;
    int faults;
    bool sawFinal;
    char firstFault[400];
};

// Lives in memory shared by all the processes of one run.
struct Shared {
    std::atomic<int> forked;
    std::atomic<int> go;
    std::atomic<int> opened;  // students that opened the table, or failed trying
    std::atomic<int> done;    // the teacher wrote its final table, or gave up
    std::atomic<int> packs;
    double teacherMs;
    std::uint64_t finalDigest;
    char teacherError[400];
    SharedStudent students[kMostStudents];
};

void CopyText(char* out, std::size_t size, const std::string& text) {
    const std::size_t n = std::min(size - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// The teacher's posts and packs in order: per round its posts, then its pack.
struct Events {
    int perRound;
    int Post(int round, int row) const { return round * perRound + row; }
    int Pack(int round) const { return round * perRound + perRound - 1; }
    static Events Of(const ClassroomPlan& plan) { return {plan.rowsPerRound + 1}; }
    int Count(const ClassroomPlan& plan) const { return plan.rounds * perRound; }
};

// Microseconds on the clock that all processes of the machine share; 0 stands for "not yet".
std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
        .count();
}

// When each event happened (the teacher) and when each student first read it, in memory
// shared by the processes; 0 where not yet.
class EventTimes {
public:
    EventTimes(int events, int students)
        : events_(static_cast<std::size_t>(events)),
          slots_(events_ * static_cast<std::size_t>(students + 1)) {
        void* memory =
            ::mmap(nullptr, Bytes(), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) throw std::runtime_error("mmap");
        times_ = static_cast<std::atomic<std::int64_t>*>(memory);
        for (std::size_t i = 0; i < slots_; ++i) new (&times_[i]) std::atomic<std::int64_t>(0);
    }
    ~EventTimes() { ::munmap(times_, Bytes()); }
    EventTimes(const EventTimes&) = delete;
    EventTimes& operator=(const EventTimes&) = delete;

    std::atomic<std::int64_t>& Done(int event) { return times_[Index(event, 0)]; }
    std::atomic<std::int64_t>& Seen(int student, int event) {
        return times_[Index(event, student + 1)];
    }
    // The first sighting only.
    void See(int student, int event, std::int64_t now) {
        std::int64_t none = 0;
        Seen(student, event).compare_exchange_strong(none, now);
    }

private:
    std::size_t Index(int event, int column) const {
        return static_cast<std::size_t>(column) * events_ + static_cast<std::size_t>(event);
    }
    std::size_t Bytes() const { return slots_ * sizeof(std::atomic<std::int64_t>); }

    std::size_t events_;
    std::size_t slots_;
    std::atomic<std::int64_t>* times_ = nullptr;
};

// What a student's reads tell of the teacher's events. A pack leaves a table like the one
// before the round's appends; it shows once the round's appends were read before, or a later
// round's post is read.
class EventWatch {
public:
    EventWatch(const ClassroomPlan& plan, EventTimes& times, int student)
        : plan_(plan), events_(Events::Of(plan)), times_(times), student_(student) {}

    void Read(const Table& table, std::int64_t now) {
        const auto base = static_cast<std::size_t>(plan_.baseRows);
        const int tagField = table.FieldIndex(kTaggedFields[0]);
        int latestRound = -1;
        for (std::size_t i = 0; i < std::min(base, table.RecordCount()); ++i) {
            int round = 0;
            int row = 0;
            const std::string tag = table.AsString(i, tagField);
            if (std::sscanf(tag.c_str(), "p%d-%d", &round, &row) != 2) continue;
            if (round < 0 || round >= plan_.rounds || row < 0 || row >= plan_.rowsPerRound) {
                continue;
            }
            times_.See(student_, events_.Post(round, row), now);
            latestRound = std::max(latestRound, round);
        }
        for (int round = 0; round < latestRound; ++round) {
            times_.See(student_, events_.Pack(round), now);
        }
        if (latestRound < 0) return;
        if (table.RecordCount() > base) {
            appendsRead_ = latestRound;
        } else if (appendsRead_ == latestRound) {
            times_.See(student_, events_.Pack(latestRound), now);
        }
    }

private:
    const ClassroomPlan& plan_;
    Events events_;
    EventTimes& times_;
    int student_;
    int appendsRead_ = -1;
};

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void WaitFor(const std::function<bool()>& ready) {
    const auto deadline = Clock::now() + kLongestRun;
    while (!ready() && Clock::now() < deadline) std::this_thread::sleep_for(100us);
}

void Tag(Table& table, const std::string& tag) {
    for (const char* field : kTaggedFields) table.SetField(field, tag);
}

std::uint64_t Digest(const Table& table) {
    std::string all = std::to_string(table.RecordCount());
    for (std::size_t i = 0; i < table.RecordCount(); ++i) {
        all += table.Deleted(i) ? '*' : ' ';
        for (std::size_t f = 0; f < table.Fields().size(); ++f) {
            all += table.AsString(i, static_cast<int>(f)) + '|';
        }
    }
    return std::hash<std::string>{}(all);
}

// "" when the teacher's table was like this at some moment; else what is wrong.
std::string Fault(const Table& table, const ClassroomPlan& plan) {
    const auto base = static_cast<std::size_t>(plan.baseRows);
    const auto perRound = static_cast<std::size_t>(plan.rowsPerRound);
    const std::size_t count = table.RecordCount();
    if (count < base || count > base + perRound) {
        return "записей " + std::to_string(count) + ", а у учителя их бывает от " +
               std::to_string(base) + " до " + std::to_string(base + perRound);
    }
    std::vector<int> fields;
    for (const char* name : kTaggedFields) fields.push_back(table.FieldIndex(name));
    std::string round;
    std::size_t marked = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string tag = table.AsString(i, fields[0]);
        for (const int f : fields) {
            if (table.AsString(i, f) != tag) {
                return "запись " + std::to_string(i) + " записана наполовину: «" + tag + "» и «" +
                       table.AsString(i, f) + "»";
            }
        }
        if (i < base) {
            if (table.Deleted(i)) return "помечена постоянная запись " + std::to_string(i);
            const bool known = tag == "r" + std::to_string(i) || tag == "final" ||
                               (tag.size() > 1 && tag[0] == 'p');
            if (!known) return "в записи " + std::to_string(i) + " чужое: «" + tag + "»";
            continue;
        }
        const std::string ending = "-" + std::to_string(i - base);
        const auto dash = tag.rfind('-');
        if (tag.empty() || tag[0] != 'a' || dash == std::string::npos ||
            tag.substr(dash) != ending || (!round.empty() && tag.substr(0, dash) != round)) {
            return "добавленная запись " + std::to_string(i) + " не на своём месте: «" + tag + "»";
        }
        round = tag.substr(0, dash);
        if (table.Deleted(i)) {
            if (marked != i - base) return "пометки не по порядку в записи " + std::to_string(i);
            ++marked;
        }
    }
    if (marked > 0 && count != base + perRound) {
        return "помечено " + std::to_string(marked) + " до того, как добавлены все записи";
    }
    return "";
}

void RunStudent(Shared& shared, EventTimes& times, int number, const std::string& path,
                const ClassroomPlan& plan) {
    SharedStudent& me = shared.students[number];
    EventWatch watch(plan, times, number);
    const auto fault = [&](const std::string& what) {
        if (me.faults++ == 0) CopyText(me.firstFault, sizeof me.firstFault, what);
    };
    Table table(StudentOpen());
    ++shared.forked;
    WaitFor([&] { return shared.go.load() != 0; });
    const auto begun = Clock::now();
    try {
        table.Open(path);
    } catch (const std::exception& error) {
        fault(std::string("не открылась: ") + error.what());
        ++shared.opened;
        ::_exit(1);
    }
    me.startMs = MsSince(begun);
    ++shared.opened;
    const auto deadline = Clock::now() + kLongestRun;
    std::optional<Clock::time_point> finalBy;
    for (;;) {
        bool last = plan.teacher ? shared.done.load() != 0 : me.refreshes >= plan.refreshes;
        if (!plan.teacher && last) break;
        if (plan.teacher && last && plan.finalPatienceMs > 0) {
            if (!finalBy) finalBy = Clock::now() + std::chrono::milliseconds(plan.finalPatienceMs);
            last = Clock::now() > *finalBy;
        }
        const auto start = Clock::now();
        try {
            table.Refresh();
        } catch (const std::exception& error) {
            fault(std::string("не обновилась: ") + error.what());
            ::_exit(1);
        }
        const double ms = MsSince(start);
        ++me.refreshes;
        me.refreshMsTotal += ms;
        me.refreshMsMax = std::max(me.refreshMsMax, ms);
        const std::string wrong = Fault(table, plan);
        if (!wrong.empty()) fault(wrong);
        if (wrong.empty()) watch.Read(table, NowUs());
        if (finalBy && Digest(table) == shared.finalDigest) break;
        if (last || Clock::now() > deadline) break;
        std::this_thread::sleep_for(200us);
    }
    me.sawFinal = !plan.teacher || Digest(table) == shared.finalDigest;
    ::_exit(me.faults == 0 && me.sawFinal ? 0 : 1);
}

void RunTeacher(Shared& shared, EventTimes& times, const std::string& path,
                const ClassroomPlan& plan) {
    const Events events = Events::Of(plan);
    const auto done = [&](int event) {
        times.Done(event) = NowUs();
        if (plan.teacherPauseMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(plan.teacherPauseMs));
        }
    };
    int status = 0;
    try {
        Table table;
        table.Open(path);
        WaitFor([&] { return shared.opened.load() >= plan.students; });
        const auto begun = Clock::now();
        const auto base = static_cast<std::size_t>(plan.baseRows);
        for (int round = 0; round < plan.rounds; ++round) {
            const std::string r = std::to_string(round);
            for (int i = 0; i < plan.rowsPerRound; ++i) {
                table.Go(static_cast<std::size_t>(round * plan.rowsPerRound + i) % base);
                table.Edit();
                Tag(table, "p" + r + "-" + std::to_string(i));
                table.Post();
                done(events.Post(round, i));
            }
            for (int j = 0; j < plan.rowsPerRound; ++j) {
                table.Append();
                Tag(table, "a" + r + "-" + std::to_string(j));
                table.Post();
            }
            for (int j = 0; j < plan.rowsPerRound; ++j) {
                table.Go(base + static_cast<std::size_t>(j));
                table.SetDeleted(true);
            }
            table.Pack();
            ++shared.packs;
            done(events.Pack(round));
        }
        table.Go(0);
        table.Edit();
        Tag(table, "final");
        table.Post();
        shared.teacherMs = MsSince(begun);
        shared.finalDigest = Digest(table);
    } catch (const std::exception& error) {
        CopyText(shared.teacherError, sizeof shared.teacherError, error.what());
        status = 1;
    }
    shared.done = 1;
    ::_exit(status);
}

void WriteStartingTable(const std::string& path, const ClassroomPlan& plan) {
    ::unlink(path.c_str());
    Table table;
    table.Open(path);
    for (int i = 0; i < plan.baseRows; ++i) {
        table.Append();
        table.SetField("abs_ind", std::to_string(i));
        Tag(table, "r" + std::to_string(i));
        table.Post();
    }
}

int ExitStatus(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return 128;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

OpenFunction StudentOpen() {
    return [](const std::string& path, int flags, unsigned mode) {
        if ((flags & O_ACCMODE) != O_RDONLY) {
            errno = EACCES;
            return -1;
        }
        return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    };
}

ClassroomOutcome RunClassroom(const std::string& path, const ClassroomPlan& plan) {
    if (plan.students < (plan.teacher ? 0 : 1) || plan.students > kMostStudents) {
        throw std::invalid_argument("students: up to 64, and one at least without a teacher");
    }
    WriteStartingTable(path, plan);
    void* memory =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::runtime_error("mmap");
    auto* shared = new (memory) Shared{};
    const Events events = Events::Of(plan);
    EventTimes times(events.Count(plan), plan.students);
    const std::string studentPath = plan.studentPath.empty() ? path : plan.studentPath;

    std::vector<pid_t> students;
    for (int s = 0; s < plan.students; ++s) {
        const pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error("fork");
        if (pid == 0) RunStudent(*shared, times, s, studentPath, plan);
        students.push_back(pid);
    }
    pid_t teacher = -1;
    if (plan.teacher) {
        teacher = ::fork();
        if (teacher < 0) throw std::runtime_error("fork");
        if (teacher == 0) RunTeacher(*shared, times, path, plan);
    }
    WaitFor([&] { return shared->forked.load() >= plan.students; });
    shared->go = 1;

    ClassroomOutcome outcome;
    for (int s = 0; s < plan.students; ++s) {
        StudentFigures figures;
        figures.exitStatus = ExitStatus(students[static_cast<std::size_t>(s)]);
        const SharedStudent& seen = shared->students[s];
        figures.startMs = seen.startMs;
        figures.refreshes = seen.refreshes;
        figures.refreshMsTotal = seen.refreshMsTotal;
        figures.refreshMsMax = seen.refreshMsMax;
        figures.faults = seen.faults;
        figures.sawFinal = seen.sawFinal;
        figures.firstFault = seen.firstFault;
        outcome.students.push_back(figures);
    }
    if (plan.teacher) outcome.teacherStatus = ExitStatus(teacher);
    outcome.packs = shared->packs.load();
    outcome.teacherMs = shared->teacherMs;
    outcome.teacherError = shared->teacherError;
    for (int s = 0; s < plan.students; ++s) {
        for (int event = 0; event < events.Count(plan); ++event) {
            const std::int64_t done = times.Done(event);
            const std::int64_t seen = times.Seen(s, event);
            if (done == 0) continue;  // the teacher stopped before it
            if (seen == 0) {
                ++outcome.unseen;
            } else {
                outcome.delaysMs.push_back(
                    static_cast<double>(std::max<std::int64_t>(seen - done, 0)) / 1000.0);
            }
        }
    }
    shared->~Shared();
    ::munmap(memory, sizeof(Shared));
    return outcome;
}

}  // namespace course::test_support

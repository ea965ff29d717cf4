#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace logic {

// What the command line asks of one run of the program.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool simulatedStand = false;
    // Write the course table even where the folder's mount keeps locks on this machine.
    bool singleWriter = false;
    // The devices behind COM1 and LPT1; empty for the automatic choice.
    std::string comDevice;
    std::string lptDevice;
    // Check a course folder instead of starting the program; an empty folder stands for the
    // program's own Info/.
    bool checkCourse = false;
    std::string courseFolder;
    // Search the course folder for these words instead of starting the program.
    bool searchCourse = false;
    std::string searchWords;
};

// One option: its name after "--", the name of its value in the help (empty for an option
// without a value), its line of help, what it sets, and whether the value may be left out.
struct CommandLineOption {
    std::string_view name;
    std::string_view valueName;
    std::string_view help;
    void (*apply)(CommandLine& line, const std::string& value);
    bool valueOptional = false;
    // The name in the help, and what it sets, of one more argument that may follow the value,
    // no option itself; empty and nothing for the other options.
    std::string_view extraName = {};
    void (*applyExtra)(CommandLine& line, const std::string& value) = nullptr;
};

// Every option of the program, in the order the help lists them.
std::span<const CommandLineOption> CommandLineOptions();

struct ParsedCommandLine {
    CommandLine line;
    // Empty when every argument was understood; otherwise what is wrong, in Russian.
    std::string error;
};

// Reads the arguments that follow the program's name. A value is given as "--com=DEVICE" or
// as the next argument, "--com DEVICE"; an optional value, and an option's extra argument, as the
// next argument only when that is no option.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text of --help, listing every option.
// The help ends by naming MANUAL, the command that shows the manual page.
std::string HelpText(std::string_view manual = "man velorna");

// The command that shows the manual page to a user of the program in PROGRAM_DIR: the installed
// page, or, for a program run from its build tree (the folder holds CMake's cache) before it is
// installed, SOURCE_MANUAL, the page in the sources.
std::string ManualCommand(const std::filesystem::path& programDir,
                          const std::filesystem::path& sourceManual);
// The text of --version.
std::string VersionText(std::string_view version);

}  // namespace logic

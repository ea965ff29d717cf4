#include "app/logic/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "course/tests/dbf_fixture.h"

namespace {

using logic::ParseCommandLine;

TEST(CommandLineTest, NoArgumentsAskForNothing) {
    const auto parsed = ParseCommandLine({});
    EXPECT_EQ(parsed.error, "");
    EXPECT_FALSE(parsed.line.help);
    EXPECT_FALSE(parsed.line.version);
    EXPECT_FALSE(parsed.line.simulatedStand);
    EXPECT_FALSE(parsed.line.singleWriter);
    EXPECT_EQ(parsed.line.comDevice, "");
    EXPECT_EQ(parsed.line.lptDevice, "");
}

TEST(CommandLineTest, FlagsAndDevicesTogether) {
    const auto parsed = ParseCommandLine({"--simulated-stand", "--com=/dev/ttyUSB0", "--lpt",
                                          "/dev/parport1", "--version", "--single-writer"});
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.line.simulatedStand);
    EXPECT_TRUE(parsed.line.singleWriter);
    EXPECT_TRUE(parsed.line.version);
    EXPECT_FALSE(parsed.line.help);
    EXPECT_EQ(parsed.line.comDevice, "/dev/ttyUSB0");
    EXPECT_EQ(parsed.line.lptDevice, "/dev/parport1");
}

// Device names may hold '=' themselves, so only the first one splits: the value here is
// "/dev/serial/by-id/usb-a=b".
TEST(CommandLineTest, ValueKeepsEverythingAfterTheFirstEqualsSign) {
    const auto parsed = ParseCommandLine({"--com=/dev/serial/by-id/usb-a=b"});
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.line.comDevice, "/dev/serial/by-id/usb-a=b");
}

TEST(CommandLineTest, CheckTakesAFolderOrLeavesItOut) {
    struct Case {
        std::vector<std::string> arguments;
        std::string folder;
        bool simulatedStand;
    };
    const Case cases[] = {
        {{"--check"}, "", false},
        {{"--check", "/srv/Info"}, "/srv/Info", false},
        {{"--check=/srv/Info"}, "/srv/Info", false},
        {{"--check", "--simulated-stand"}, "", true},
        {{"--simulated-stand", "--check", "Info"}, "Info", true},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseCommandLine(c.arguments);
        EXPECT_EQ(parsed.error, "") << c.arguments[0];
        EXPECT_TRUE(parsed.line.checkCourse) << c.arguments.size();
        EXPECT_EQ(parsed.line.courseFolder, c.folder);
        EXPECT_EQ(parsed.line.simulatedStand, c.simulatedStand);
    }
    EXPECT_FALSE(ParseCommandLine({"--simulated-stand"}).line.checkCourse);
}

TEST(CommandLineTest, AValueWrittenWithEqualsMayBeginWithDashes) {
    const auto parsed = ParseCommandLine({"--com=--x", "--lpt=--check"});
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.line.comDevice, "--x");
    EXPECT_EQ(parsed.line.lptDevice, "--check");
    EXPECT_FALSE(parsed.line.checkCourse);
}

TEST(CommandLineTest, SearchTakesWordsAndAFolder) {
    struct Case {
        std::vector<std::string> arguments;
        std::string words;
        std::string folder;
    };
    const Case cases[] = {
        {{"--search", "регистр данных"}, "регистр данных", ""},
        {{"--search", "LSR", "/srv/Info"}, "LSR", "/srv/Info"},
        {{"--search=\"порт LPT\"", "Info"}, "\"порт LPT\"", "Info"},
        {{"--search", "порт", "--simulated-stand"}, "порт", ""},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseCommandLine(c.arguments);
        EXPECT_EQ(parsed.error, "") << c.words;
        EXPECT_TRUE(parsed.line.searchCourse) << c.words;
        EXPECT_EQ(parsed.line.searchWords, c.words);
        EXPECT_EQ(parsed.line.courseFolder, c.folder);
    }
    EXPECT_EQ(ParseCommandLine({"--search"}).error,
              "параметру «--search» нужно значение: --search=СЛОВА");
    EXPECT_EQ(ParseCommandLine({"--search", "a", "Info", "Other"}).error,
              "лишний аргумент «Other»: программа принимает только параметры");
}

TEST(CommandLineTest, LaterValueWins) {
    EXPECT_EQ(ParseCommandLine({"--lpt=/dev/parport0", "--lpt=/dev/parport2"}).line.lptDevice,
              "/dev/parport2");
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct RefusedCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
};

class CommandLineRefusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CommandLineRefusal, NamesTheArgumentAtFault) {
    // The whole message is compared, so a change of wording in the parser must be repeated in the
    // table below.
    EXPECT_EQ(ParseCommandLine(GetParam().arguments).error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineRefusal,
    ::testing::Values(
        RefusedCase{"UnknownOption", {"--colour"}, "неизвестный параметр «--colour»"},
        RefusedCase{"UnknownOptionWithValue", {"--usb=/dev/x"}, "неизвестный параметр «--usb»"},
        RefusedCase{"PrefixIsNotAnOption", {"--sim"}, "неизвестный параметр «--sim»"},
        RefusedCase{
            "SingleDash", {"-h"}, "лишний аргумент «-h»: программа принимает только параметры"},
        RefusedCase{"Positional",
                    {"--help", "table.dbf"},
                    "лишний аргумент «table.dbf»: программа принимает только параметры"},
        RefusedCase{"DoubleDashAlone",
                    {"--"},
                    "лишний аргумент «--»: программа принимает только параметры"},
        RefusedCase{"FlagWithValue",
                    {"--simulated-stand=yes"},
                    "параметр «--simulated-stand» не принимает значения"},
        RefusedCase{"SingleWriterWithValue",
                    {"--single-writer=yes"},
                    "параметр «--single-writer» не принимает значения"},
        RefusedCase{"EmptyValue", {"--com="}, "параметру «--com» нужно значение: --com=УСТРОЙСТВО"},
        RefusedCase{
            "EmptyCheckFolder", {"--check="}, "параметру «--check» нужно значение: --check=ПАПКА"},
        RefusedCase{"CheckWithTwoFolders",
                    {"--check", "Info", "Other"},
                    "лишний аргумент «Other»: программа принимает только параметры"},
        RefusedCase{"NextOptionIsNoDevice",
                    {"--com", "--simulated-stand"},
                    "параметру «--com» нужно значение: --com=УСТРОЙСТВО"},
        RefusedCase{"NextOptionIsNoLptDevice",
                    {"--lpt", "--check"},
                    "параметру «--lpt» нужно значение: --lpt=УСТРОЙСТВО"},
        RefusedCase{"DoubleDashIsNoDevice",
                    {"--com", "--"},
                    "параметру «--com» нужно значение: --com=УСТРОЙСТВО"},
        RefusedCase{"MissingValueAtTheEnd",
                    {"--lpt"},
                    "параметру «--lpt» нужно значение: --lpt=УСТРОЙСТВО"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CommandLineTest, HelpListsEveryOption) {
    const std::string help = logic::HelpText();
    for (const logic::CommandLineOption& option : logic::CommandLineOptions())
        EXPECT_NE(help.find("--" + std::string(option.name)), std::string::npos) << option.name;
    EXPECT_NE(help.find("\n  --check[=ПАПКА]\n"), std::string::npos) << help;
    EXPECT_NE(help.find("\n  --search=СЛОВА [ПАПКА]\n"), std::string::npos) << help;
}

TEST(CommandLineTest, HelpNamesTheManualCommandItIsGiven) {
    EXPECT_NE(logic::HelpText("man -l /src/packaging/velorna.1")
                  .find("\nПодробности: man -l /src/packaging/velorna.1\n"),
              std::string::npos);
}

// Run from the build tree the manual page is in the sources only; installed, man finds it.
TEST(CommandLineTest, ManualCommandFitsWhereTheProgramRuns) {
    course::testing::ScratchFolder folder;
    const std::filesystem::path build = folder.Path("build");
    const std::filesystem::path manual = folder.Path("velorna.1");
    std::filesystem::create_directory(build);
    EXPECT_EQ(logic::ManualCommand(build, manual), "man velorna") << "no cache, no page";
    std::ofstream(build / "CMakeCache.txt") << "#";
    EXPECT_EQ(logic::ManualCommand(build, manual), "man velorna") << "a cache, no page";
    std::ofstream(manual) << ".TH";
    EXPECT_EQ(logic::ManualCommand(build, manual), "man -l " + manual.string());
    EXPECT_EQ(logic::ManualCommand("/usr/lib/velorna", manual), "man velorna");
}

// The manual page is written by hand: an option added to the table must be described there too.
TEST(CommandLineTest, ManualPageDescribesEveryOption) {
    std::ifstream file(VELORNA_MANUAL_PAGE);
    ASSERT_TRUE(file) << VELORNA_MANUAL_PAGE;
    std::stringstream text;
    text << file.rdbuf();
    const std::string page = text.str();
    for (const logic::CommandLineOption& option : logic::CommandLineOptions()) {
        // In roff a dash is written "\-"; the option's tag opens a paragraph of its own.
        std::string tag = "\\-\\-";
        for (char c : option.name) tag += c == '-' ? std::string("\\-") : std::string(1, c);
        tag += option.valueName.empty() ? "\n" : option.valueOptional ? "[=" : "=";
        const bool described = page.find("\n.B " + tag) != std::string::npos ||
                               page.find("\n.BI " + tag) != std::string::npos;
        EXPECT_TRUE(described) << option.name;
    }
}

}  // namespace

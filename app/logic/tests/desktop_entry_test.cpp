/*
 * Checks how a browser's desktop entry is turned into the argument list that opens an address in a
 * new window. The entry text goes in as a string and the arguments are compared one by one, so
 * nothing is launched.
 */
#include "app/logic/desktop_entry.h"

#include <gtest/gtest.h>

namespace {

using Command = std::vector<std::string>;

constexpr const char* kUrl = "file:///opt/velorna/Info/pages/lpt.html";

// The private-window action stands first, so taking the first action found would fail. The chosen
// Exec has no field code, and the address goes to the end.
TEST(NewWindowCommandTest, PrefersTheNewWindowActionAndAppendsTheAddress) {
    const char* entry =
        "[Desktop Entry]\n"
        "Name=Firefox ESR\n"
        "Exec=/usr/lib/firefox-esr/firefox-esr %u\n"
        "Actions=new-window;new-private-window;\n"
        "\n"
        "[Desktop Action new-private-window]\n"
        "Exec=/usr/lib/firefox-esr/firefox-esr --private-window %u\n"
        "[Desktop Action new-window]\n"
        "Name=Open a New Window\n"
        "Exec=/usr/lib/firefox-esr/firefox-esr --new-window\n";
    EXPECT_EQ(logic::NewWindowCommand(entry, kUrl),
              (Command{"/usr/lib/firefox-esr/firefox-esr", "--new-window", kUrl}));
}

// %U becomes the address, %i and %c vanish, and %% becomes a single percent sign. Spaces around
// '=', carriage returns and the Exec of another group must not disturb the result.
TEST(NewWindowCommandTest, FallsBackToTheMainExecWithItsFieldCodes) {
    const char* entry =
        "# comment\n"
        "[Desktop Entry]\r\n"
        "Icon=browser\n"
        "Exec = \"/opt/My Browser/run\" --class=web %i %c %U --flag=100%%\r\n"
        "[Other Group]\n"
        "Exec=wrong\n";
    EXPECT_EQ(logic::NewWindowCommand(entry, kUrl),
              (Command{"/opt/My Browser/run", "--class=web", kUrl, "--flag=100%"}));
}

TEST(NewWindowCommandTest, AnEntryWithoutExecGivesNoCommand) {
    EXPECT_TRUE(logic::NewWindowCommand("[Desktop Entry]\nName=x\n", kUrl).empty());
    EXPECT_TRUE(logic::NewWindowCommand("", kUrl).empty());
    EXPECT_TRUE(logic::NewWindowCommand("[Desktop Entry]\nExec=\n", kUrl).empty());
}

TEST(SplitExecLineTest, FollowsTheQuotingRules) {
    EXPECT_EQ(logic::SplitExecLine("a  b\t\"c d\" \"e\\\"f\" g\"h i\""),
              (Command{"a", "b", "c d", "e\"f", "gh i"}));
    // An empty pair of quotes is one empty argument, while blanks alone give none.
    EXPECT_EQ(logic::SplitExecLine("\"\""), (Command{""}));
    EXPECT_TRUE(logic::SplitExecLine("   ").empty());
}

// "\s" becomes a space before the line is split, so "run\sit" yields two arguments.
TEST(NewWindowCommandTest, ValueEscapesAreUndone) {
    EXPECT_EQ(logic::NewWindowCommand("[Desktop Entry]\nExec=run\\sit %u\n", kUrl),
              (Command{"run", "it", kUrl}));
}

}  // namespace

#include "app/logic/command_line.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace logic {
namespace {

constexpr std::array kOptions{
    CommandLineOption{"help", "", "показать эту справку и выйти",
                      [](CommandLine& line, const std::string&) { line.help = true; }},
    CommandLineOption{"version", "", "показать версию и выйти",
                      [](CommandLine& line, const std::string&) { line.version = true; }},
    CommandLineOption{"simulated-stand", "",
                      "стенд на имитации портов с заглушкой-петлёй, даже при настоящих портах",
                      [](CommandLine& line, const std::string&) { line.simulatedStand = true; }},
    CommandLineOption{"single-writer", "",
                      "изменять таблицу курса, даже если блокировки её папки действуют только на "
                      "этом компьютере: таблицу меняет только эта копия программы",
                      [](CommandLine& line, const std::string&) { line.singleWriter = true; }},
    CommandLineOption{"com", "УСТРОЙСТВО",
                      "устройство порта COM1 на этот запуск, например /dev/ttyUSB0",
                      [](CommandLine& line, const std::string& value) { line.comDevice = value; }},
    CommandLineOption{"lpt", "УСТРОЙСТВО",
                      "устройство порта LPT1 на этот запуск, например /dev/parport1",
                      [](CommandLine& line, const std::string& value) { line.lptDevice = value; }},
    CommandLineOption{"check", "ПАПКА",
                      "проверить папку курса (без неё — Info рядом с программой) и выйти",
                      [](CommandLine& line, const std::string& value) {
                          line.checkCourse = true;
                          line.courseFolder = value;
                      },
                      true},
    CommandLineOption{
        "search", "СЛОВА",
        "найти слова во всём курсе (в папке ПАПКА, без неё — в Info рядом с "
        "программой), вывести найденные страницы и выйти",
        [](CommandLine& line, const std::string& value) {
            line.searchCourse = true;
            line.searchWords = value;
        },
        false, "ПАПКА",
        [](CommandLine& line, const std::string& value) { line.courseFolder = value; }},
};

const CommandLineOption* Find(std::string_view name) {
    // Compares whole names, so "--sim" is not taken for "--simulated-stand".
    const auto found = std::find_if(kOptions.begin(), kOptions.end(),
                                    [name](const CommandLineOption& o) { return o.name == name; });
    return found == kOptions.end() ? nullptr : &*found;
}

// Joins by appending: GCC 12 takes a literal added to a temporary string for an overlapping copy.
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

}  // namespace

std::span<const CommandLineOption> CommandLineOptions() { return kOptions; }

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!argument.starts_with("--") || argument == "--") {
            parsed.error =
                Join({"лишний аргумент «", argument, "»: программа принимает только параметры"});
            return parsed;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view written = std::string_view(argument).substr(0, equals);
        const std::string_view name = written.substr(2);
        const CommandLineOption* option = Find(name);
        if (option == nullptr) {
            parsed.error = Join({"неизвестный параметр «", written, "»"});
            return parsed;
        }
        std::string value;
        if (option->valueName.empty()) {
            if (equals != std::string::npos) {
                parsed.error = Join({"параметр «", written, "» не принимает значения"});
                return parsed;
            }
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
            // The next option is never a value; a device named "--x" is given as --com=--x.
            value = arguments[++i];
        }
        const bool valueLeftOut = option->valueOptional && equals == std::string::npos;
        if (!option->valueName.empty() && value.empty() && !valueLeftOut) {
            parsed.error = Join(
                {"параметру «", written, "» нужно значение: ", written, "=", option->valueName});
            return parsed;
        }
        option->apply(parsed.line, value);
        if (option->applyExtra && i + 1 < arguments.size() && !arguments[i + 1].starts_with("--"))
            option->applyExtra(parsed.line, arguments[++i]);
    }
    return parsed;
}

std::string HelpText(std::string_view manual) {
    std::string text =
        "Использование: velorna [ПАРАМЕТР]...\n"
        "Велорна — электронный учебник по параллельному и последовательному портам ПК.\n"
        "\n"
        "Параметры:\n";
    for (const CommandLineOption& option : kOptions) {
        const std::string_view equals = option.valueName.empty() ? "" : "=";
        const std::string_view open = option.valueOptional ? "[" : "";
        const std::string_view close = option.valueOptional ? "]" : "";
        const std::string_view space = option.extraName.empty() ? "" : " [";
        const std::string_view extraClose = option.extraName.empty() ? "" : "]";
        text += Join({"  --", option.name, open, equals, option.valueName, close, space,
                      option.extraName, extraClose, "\n      ", option.help, "\n"});
    }
    text +=
        "\n"
        "Программе нужен графический сеанс (X11 или Wayland);\n"
        "--help, --version, --check и --search обходятся без него.\n";
    text += Join({"Подробности: ", manual, "\n"});
    return text;
}

std::string ManualCommand(const std::filesystem::path& programDir,
                          const std::filesystem::path& sourceManual) {
    std::error_code error;
    if (std::filesystem::is_regular_file(programDir / "CMakeCache.txt", error) &&
        std::filesystem::is_regular_file(sourceManual, error))
        return "man -l " + sourceManual.string();
    return "man velorna";
}

std::string VersionText(std::string_view version) {
    return Join({"Велорна ", version,
                 "\n"
                 "Лицензия GPL-3.0-or-later: GNU GPL версии 3 или более поздней "
                 "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
                 "Это свободная программа: её можно изменять и распространять.\n"
                 "Гарантий нет в той мере, в какой это допускает закон.\n"});
}

}  // namespace logic

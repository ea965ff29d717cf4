#include "quiz/run_texts.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace quiz {

std::string ScoreWord(int total) {
    if (total >= 11 && total <= 18) return "  баллов";
    switch (total % 10) {
        case 1:
            return "  балл";
        case 2:
        case 3:
        case 4:
            return "  балла";
        default:
            return "  баллов";
    }
}

std::string ClockField(int value) {
    std::string text = value >= 0 && value < 10 ? "0" : "";
    text += std::to_string(value);
    return text;
}

double DurationMinutes(const std::string& text, std::string_view decimalSeparator) {
    const std::runtime_error invalid("'" + text + "' is not a valid floating point value");
    std::size_t pos = text.find_first_not_of(' ');
    const std::size_t end = text.find_last_not_of(' ') + 1;
    if (pos == std::string::npos) throw invalid;

    // The number rewritten for from_chars: sign, digits, '.', exponent.
    std::string plain;
    if (text[pos] == '+' || text[pos] == '-') plain += text[pos++] == '-' ? "-" : "";
    const auto digits = [&] {
        const std::size_t start = pos;
        while (pos < end && text[pos] >= '0' && text[pos] <= '9') plain += text[pos++];
        return pos - start;
    };
    std::size_t mantissa = digits();
    if (!decimalSeparator.empty() &&
        text.compare(pos, decimalSeparator.size(), decimalSeparator) == 0) {
        pos += decimalSeparator.size();
        plain += '.';
        mantissa += digits();
    }
    if (mantissa == 0) throw invalid;
    if (pos < end && (text[pos] == 'e' || text[pos] == 'E')) {
        plain += text[pos++];
        if (pos < end && (text[pos] == '+' || text[pos] == '-')) plain += text[pos++];
        if (digits() == 0) throw invalid;
    }
    if (pos != end) throw invalid;

    double value = 0;
    const auto [stop, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || stop != plain.data() + plain.size()) throw invalid;
    return value;
}

int CentredOrigin(int outerOrigin, int outerSize, int innerSize) {
    // std::nearbyint rounds in the default mode, to nearest with halves to even.
    return static_cast<int>(std::nearbyint(outerOrigin + outerSize / 2.0 - innerSize / 2.0));
}

}  // namespace quiz

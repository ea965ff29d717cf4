/*
 * Converts between text and the contents of numeric table fields. Both directions trim blanks and
 * split the text with SplitNumber, which accepts no exponent or inner blanks; ParseIntegerText
 * then builds a long, and FormatNumberField a right-aligned string of exactly the field's width.
 * Bad input gives nullopt in the first and TableError in the second.
 */
#include "course/number_text.h"

#include <climits>

namespace course {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The views point into the text that was split, so that text must outlive them.
struct NumberParts {
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
};

// [+-]digits[.digits] or [+-].digits
std::optional<NumberParts> SplitNumber(std::string_view text) {
    NumberParts parts;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) parts.negative = text[i++] == '-';
    const std::size_t wholeStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    parts.whole = text.substr(wholeStart, i - wholeStart);
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionStart = ++i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        parts.fraction = text.substr(fractionStart, i - fractionStart);
    }
    // One side of the point may be empty, as in "5." or ".5", but a lone sign or point is refused.
    if (i != text.size() || (parts.whole.empty() && parts.fraction.empty())) return std::nullopt;
    return parts;
}

}  // namespace

// Blank text counts as 0, and a fraction is checked for form but dropped: "2.7" gives 2.
std::optional<long> ParseIntegerText(std::string_view text) {
    text = TrimBlanks(text);
    if (text.empty()) return 0L;
    const auto parts = SplitNumber(text);
    if (!parts) return std::nullopt;
    long value = 0;
    for (const char c : parts->whole) {
        const int digit = c - '0';
        // Tests before multiplying, because signed overflow is undefined behaviour.
        if (value > (LONG_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return parts->negative ? -value : value;
}

// For a field of length 6 with 2 decimals, "-007.50" is cut to 7 and 5, padded to 7.50, signed,
// and returned as " -7.50".
std::string FormatNumberField(std::string_view text, const FieldDef& field) {
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty()) return std::string(field.length, ' ');
    const auto parts = SplitNumber(trimmed);
    if (!parts) {
        throw TableError("«" + std::string(trimmed) + "» — не число; поле «" + field.name +
                         "» принимает только числа");
    }
    std::string_view whole = parts->whole;
    while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
    std::string_view fraction = parts->fraction;
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    // Trailing zeros are already gone, so "3.00" is accepted by a field without decimals.
    if (fraction.size() > field.decimals) {
        throw TableError(field.decimals == 0
                             ? "Поле «" + field.name + "» принимает только целые числа"
                             : "В поле «" + field.name + "» допустимо знаков после точки: " +
                                   std::to_string(field.decimals));
    }
    std::string digits = whole.empty() ? "0" : std::string(whole);
    if (field.decimals > 0) {
        std::string decimals(fraction);
        decimals.resize(field.decimals, '0');
        digits += "." + decimals;
    }
    // Keeps a minus off zero: "-0.0" is stored without the sign.
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    const std::string number = (parts->negative && !zero ? "-" : "") + digits;
    // A number too wide is refused, not cut, which also keeps the subtraction below from wrapping.
    if (number.size() > field.length) {
        throw TableError("Число " + std::string(trimmed) + " не помещается в поле «" + field.name +
                         "» (ширина поля: " + std::to_string(field.length) + ")");
    }
    return std::string(field.length - number.size(), ' ') + number;
}

}  // namespace course

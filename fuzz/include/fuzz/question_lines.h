#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "quiz/cp1251.h"
#include "quiz/question_file.h"

namespace fuzz {

// The lines LoadQuestionLines gives for a file of these bytes.
inline quiz::Lines FileLines(const std::uint8_t* data, std::size_t size) {
    return quiz::SplitLines(
        quiz::DecodeWindows1251(std::string_view(reinterpret_cast<const char*>(data), size)));
}

// What any successful read must give: at most kMaxQuestions questions, each with a first text
// line and its text closed up, and nothing in the slots after the last.
template <typename Table>
bool WellFormed(const Table& table) {
    if (table.QuestionCount > quiz::kMaxQuestions) return false;
    for (int n = 1; n <= quiz::kMaxQuestions; ++n) {
        const auto& q = table.question(n);
        if (n > table.QuestionCount) {
            if (!(q == typename std::decay_t<decltype(q)>{})) return false;
            continue;
        }
        bool gap = false;
        for (const auto& line : q.text) {
            if (line.empty())
                gap = true;
            else if (gap)
                return false;
        }
        if (q.text[0].empty()) return false;
    }
    return true;
}

}  // namespace fuzz

#include "field_codec.h"

#include "course/codepage.h"
#include "course/number_text.h"
#include "quoted.h"

namespace course::field {

std::string_view Raw(const dbf::Layout& layout, std::string_view record, int index) {
    if (record.empty()) return {};
    const FieldDef& field = layout.fields[static_cast<std::size_t>(index)];
    std::string_view raw =
        record.substr(layout.offsets[static_cast<std::size_t>(index)], field.length);
    while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) raw.remove_suffix(1);
    if (field.type == 'N') {
        while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
    }
    return raw;
}

std::string Text(const dbf::Layout& layout, std::string_view record, int index) {
    return codepage::ToUtf8(layout.codePage, Raw(layout, record, index));
}

std::string Encode(const dbf::Layout& layout, int index, const std::string& text) {
    const FieldDef& field = layout.fields[static_cast<std::size_t>(index)];
    if (field.type == 'N') return FormatNumberField(text, field);
    std::string bytes;
    try {
        bytes = codepage::FromUtf8(layout.codePage, text);
    } catch (const TextEncodingError& error) {
        throw TableError("Поле " + Quoted(field.name) + ": " + error.what());
    }
    if (bytes.size() > field.length) {
        throw TableError(
            "Текст поля " + Quoted(field.name) + " не помещается: поле вмещает знаков не больше " +
            std::to_string(field.length) + ", а в тексте их " + std::to_string(bytes.size()));
    }
    bytes.resize(field.length, ' ');
    return bytes;
}

}  // namespace course::field

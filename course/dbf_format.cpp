/*
 * Translates between the raw header bytes of a dBASE III table and a Layout that tells where each
 * field lies in a record. Parsing goes from the fixed 32-byte prefix to the field descriptors and
 * then compares the totals with the header's own lengths and the file size, throwing at the first
 * disagreement. Building writes the same byte positions in the other direction, for a table with
 * no records. The functions work on memory only, so the caller reads and writes the file.
 */
#include "course/dbf_format.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace course::dbf {
namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& fault) {
    throw TableError("Файл «" + path + "» не является таблицей dBASE III: " + fault);
}

// Field names compare without case, as the table looks them up.
std::string Folded(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// The code page a language byte names; the others are refused.
codepage::Id CodePageOf(std::uint8_t language, const std::string& path) {
    switch (language) {
        case kLanguageCp866:
        case kLanguageCp866Other:
        case kLanguageNone:
            return codepage::Id::Cp866;
        case kLanguageWindows1251:
            return codepage::Id::Windows1251;
        default:
            throw TableError(
                "Таблица «" + path + "» записана в кодировке, которую программа не " +
                "читает (байт языка в заголовке " + Hex(language) +
                "): читаются только CP866 (0x65, 0x26 или 0x00) и Windows-1251 (0xC9)");
    }
}

bool SameField(const FieldDef& a, const FieldDef& b) {
    return a.name == b.name && a.type == b.type && a.length == b.length && a.decimals == b.decimals;
}

}  // namespace

// The record count is left out on purpose: appended records do not move any field, so offsets
// taken earlier still hold.
bool SameLayout(const Layout& a, const Layout& b) {
    return a.headerLength == b.headerLength && a.recordLength == b.recordLength &&
           a.language == b.language &&
           std::equal(a.fields.begin(), a.fields.end(), b.fields.begin(), b.fields.end(),
                      SameField);
}

// Numbers in the header are little-endian; assembling them by bytes works on any host and at any
// alignment: 0x61 0x00 reads as 97.
std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p) {
    // The casts come before the shifts because a byte promotes to a signed int, where shifting a
    // high byte by 24 could reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void WriteU16(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

void WriteU32(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::size_t HeaderLengthOf(const std::uint8_t* prefix) { return ReadU16(prefix + 8); }

Layout ParseHeader(const std::vector<std::uint8_t>& header, std::uint64_t fileSize,
                   const std::string& path) {
    if (header.size() < kPrefixSize) {
        Refuse(path, "заголовок обрезан (байт в файле: " + std::to_string(header.size()) +
                         ", а заголовок занимает не меньше " + std::to_string(kPrefixSize) + ")");
    }
    if (header[0] != kVersion) {
        Refuse(path, "неизвестная версия формата (первый байт " + Hex(header[0]) + ", нужен " +
                         Hex(kVersion) + ")");
    }
    Layout layout;
    layout.headerLength = HeaderLengthOf(header.data());
    layout.recordLength = ReadU16(header.data() + 10);
    layout.recordCount = ReadU32(header.data() + kCountOffset);
    layout.language = header[kLanguageOffset];
    layout.codePage = CodePageOf(layout.language, path);
    // This also keeps `fileSize - headerLength` further down from wrapping below zero.
    if (layout.headerLength > fileSize) {
        Refuse(path, "длина заголовка по заголовку (" + std::to_string(layout.headerLength) +
                         ") больше длины самого файла (" + std::to_string(fileSize) + ")");
    }
    // The smallest header is 32 + 32 + 1 = 65 bytes: the prefix, one descriptor and the
    // terminator.
    if (layout.headerLength < kPrefixSize + kDescriptorSize + 1) {
        Refuse(path, "длина заголовка (" + std::to_string(layout.headerLength) +
                         ") слишком мала для описания хотя бы одного поля");
    }
    // From here on, every index below `headerLength` lies inside `header`, which the descriptor
    // loop relies on.
    if (header.size() < layout.headerLength) {
        Refuse(path, "заголовок обрезан (прочитано байт: " + std::to_string(header.size()) +
                         " из " + std::to_string(layout.headerLength) + ")");
    }

    std::size_t pos = kPrefixSize;
    // Counting starts at 1 because byte 0 of a record is the deletion flag.
    std::size_t recordLength = 1;
    std::map<std::string, std::size_t> numbersByName;
    while (pos < layout.headerLength && header[pos] != kFieldTerminator) {
        // A descriptor must fit whole, or the reads at d[11] to d[17] could pass the end of the
        // header.
        if (pos + kDescriptorSize > layout.headerLength) {
            Refuse(path, "описание полей не завершено байтом 0x0D в пределах заголовка");
        }
        const std::uint8_t* d = header.data() + pos;
        const std::size_t number = layout.fields.size() + 1;
        // A name ends at its first zero byte, or takes all 11 bytes when there is none.
        const auto nameEnd = std::find(d, d + kFieldNameSize, 0);
        FieldDef field;
        field.name = codepage::ToUtf8(layout.codePage,
                                      std::string_view(reinterpret_cast<const char*>(d),
                                                       static_cast<std::size_t>(nameEnd - d)));
        field.type = static_cast<char>(d[11]);
        field.length = d[16];
        field.decimals = d[17];
        const std::string label = "поле № " + std::to_string(number) +
                                  (field.name.empty() ? "" : " «" + field.name + "»");
        if (field.name.empty()) Refuse(path, label + " без имени");
        if (field.type != 'C' && field.type != 'N') {
            const auto typeByte = static_cast<unsigned char>(field.type);
            // Control bytes, the space and bytes from 0x7F up are shown in hex, as they would be
            // invisible or broken in the message.
            const std::string shown = typeByte >= 0x21 && typeByte < 0x7F
                                          ? "«" + std::string(1, field.type) + "»"
                                          : Hex(typeByte);
            Refuse(path, label + " имеет тип " + shown +
                             ", а поддерживаются только символьные (C) и числовые (N) поля");
        }
        if (field.length == 0) Refuse(path, label + " имеет нулевую длину");
        // emplace leaves an existing entry alone, so on a duplicate `earlier` still gives the
        // number of the first field with that name.
        const auto [earlier, added] = numbersByName.emplace(Folded(field.name), number);
        if (!added) {
            Refuse(path, label + " названо так же, как поле № " + std::to_string(earlier->second));
        }
        // The offset is the sum before this field is added: lengths 10 and 5 give offsets 1 and 11
        // and a record of 16 bytes.
        layout.offsets.push_back(recordLength);
        recordLength += field.length;
        layout.fields.push_back(std::move(field));
        pos += kDescriptorSize;
    }
    // The loop also ends by running out of header, which means no terminator was found.
    if (pos >= layout.headerLength) {
        Refuse(path, "описание полей не завершено байтом 0x0D в пределах заголовка");
    }
    if (layout.fields.empty()) Refuse(path, "в таблице нет ни одного поля");
    if (layout.recordLength != recordLength) {
        Refuse(path, "длина записи по заголовку (" + std::to_string(layout.recordLength) +
                         ") не равна сумме длин полей с байтом пометки (" +
                         std::to_string(recordLength) + ")");
    }
    // The divisor is at least 2 here: the flag plus one field of non-zero length. A header of 97
    // bytes and records of 16 in a file of 1000 bytes leave room for 903 / 16 = 56; the remainder,
    // such as an end-of-file byte, is not counted.
    const std::uint64_t room = (fileSize - layout.headerLength) / layout.recordLength;
    if (layout.recordCount > room) {
        Refuse(path, "записей по заголовку: " + std::to_string(layout.recordCount) +
                         ", а в файле помещается: " + std::to_string(room));
    }
    return layout;
}

std::vector<std::uint8_t> BuildHeader(const std::vector<FieldDef>& fields, std::time_t now) {
    const std::size_t headerLength = kPrefixSize + kDescriptorSize * fields.size() + 1;
    // Zero filling matters: reserved bytes and the unused tail of each name are not written later.
    std::vector<std::uint8_t> header(headerLength, 0);
    header[0] = kVersion;
    StampDate(header.data(), now);
    WriteU32(header.data() + kCountOffset, 0);
    WriteU16(header.data() + 8, static_cast<std::uint16_t>(headerLength));
    std::size_t recordLength = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::uint8_t* d = header.data() + kPrefixSize + kDescriptorSize * i;
        const std::string& name = fields[i].name;
        // At most 10 bytes are copied, so the eleventh stays zero and ends the name.
        std::copy_n(name.begin(), std::min(name.size(), kFieldNameSize - 1), d);
        d[11] = static_cast<std::uint8_t>(fields[i].type);
        d[16] = fields[i].length;
        d[17] = fields[i].decimals;
        recordLength += fields[i].length;
    }
    WriteU16(header.data() + 10, static_cast<std::uint16_t>(recordLength));
    header[kLanguageOffset] = kLanguageCp866;
    header[headerLength - 1] = kFieldTerminator;
    return header;
}

void StampDate(std::uint8_t* header, std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 2024 is stored as 124; the clamp keeps years outside 1900 to
    // 2155 from wrapping in the byte.
    header[kDateOffset] = static_cast<std::uint8_t>(std::clamp(local.tm_year, 0, 255));
    header[kDateOffset + 1] = static_cast<std::uint8_t>(local.tm_mon + 1);
    header[kDateOffset + 2] = static_cast<std::uint8_t>(local.tm_mday);
}

}  // namespace course::dbf

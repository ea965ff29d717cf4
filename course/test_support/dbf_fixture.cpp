#include "course/test_support/dbf_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace course::test_support {
namespace {

void Put16(std::string& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

void Put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string BuildDbf(const std::vector<RawField>& fields, const std::vector<RawRecord>& records,
                     const RawTableOptions& options) {
    std::size_t recordLength = 1;
    for (const auto& f : fields) recordLength += f.length;
    const std::size_t headerLength =
        32 + 32 * fields.size() + 1 + (options.extraHeaderByte ? 1 : 0);

    std::string out(headerLength, '\0');
    out[0] = 0x03;
    out[1] = 99;  // 1999-12-31
    out[2] = 12;
    out[3] = 31;
    Put32(out, 4, static_cast<std::uint32_t>(records.size()));
    Put16(out, 8, static_cast<std::uint16_t>(headerLength));
    Put16(out, 10, static_cast<std::uint16_t>(recordLength));
    out[29] = static_cast<char>(options.language);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t at = 32 + 32 * i;
        out.replace(at, fields[i].name.size(), fields[i].name);
        out[at + 11] = fields[i].type;
        out[at + 16] = static_cast<char>(fields[i].length);
        out[at + 17] = static_cast<char>(fields[i].decimals);
    }
    out[32 + 32 * fields.size()] = 0x0D;

    for (const auto& record : records) {
        out += record.flag;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string value = i < record.values.size() ? record.values[i] : "";
            if (value.size() > fields[i].length) throw std::logic_error("fixture value too long");
            const std::string pad(fields[i].length - value.size(), ' ');
            out += fields[i].type == 'N' ? pad + value : value + pad;
        }
    }
    if (options.endOfFileByte) out += '\x1A';
    return out;
}

std::vector<RawField> CourseRawFields() {
    std::vector<RawField> fields = {{"abs_ind", 'N', 3}};
    for (const char* key : {"teory", "lab", "Stend", "dwnl"}) {
        fields.push_back({std::string(key) + "_lev", 'N', 3});
        fields.push_back({key, 'C', 30});
        fields.push_back({std::string(key) + "_path", 'C', 70});
    }
    return fields;
}

RawRecord TheoryRecord(const std::string& absInd, const std::string& level,
                       const std::string& title, const std::string& path, char flag) {
    return RawRecord{flag, {absInd, level, title, path}};
}

std::uint32_t HeaderCount(const std::string& b) {
    return static_cast<std::uint8_t>(b[4]) | static_cast<std::uint8_t>(b[5]) << 8 |
           static_cast<std::uint8_t>(b[6]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[7])) << 24;
}

std::uint16_t HeaderLength(const std::string& b) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[8]) |
                                      static_cast<std::uint8_t>(b[9]) << 8);
}

std::uint16_t RecordLength(const std::string& b) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[10]) |
                                      static_cast<std::uint8_t>(b[11]) << 8);
}

}  // namespace course::test_support

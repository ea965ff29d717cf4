#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// dBASE III files built byte by byte from the file layout, independent of the table writer.
namespace course::test_support {

struct RawField {
    std::string name;
    char type = 'C';
    std::uint8_t length = 1;
    std::uint8_t decimals = 0;
};

struct RawRecord {
    char flag = ' ';
    std::vector<std::string> values;  // CP866 bytes; C padded right, N aligned right
};

struct RawTableOptions {
    std::uint8_t language = 0x65;
    bool endOfFileByte = true;
    bool extraHeaderByte = false;  // a 0x00 after the 0x0D, as some writers add
};

std::string BuildDbf(const std::vector<RawField>& fields, const std::vector<RawRecord>& records,
                     const RawTableOptions& options = {});

// The course table's thirteen fields, as another dBASE program might have stored them.
std::vector<RawField> CourseRawFields();

// A course record with the theory section filled and the others blank.
RawRecord TheoryRecord(const std::string& absInd, const std::string& level,
                       const std::string& title, const std::string& path, char flag = ' ');

// Little-endian header values.
std::uint32_t HeaderCount(const std::string& bytes);
std::uint16_t HeaderLength(const std::string& bytes);
std::uint16_t RecordLength(const std::string& bytes);

}  // namespace course::test_support

#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "course/codepage.h"
#include "course/table.h"

// The dBASE III file layout: a 32-byte header, one 32-byte descriptor per field, 0x0D, then the
// records (a deletion flag byte followed by the fields' text), then 0x1A.
namespace course::dbf {

constexpr std::uint8_t kVersion = 0x03;
constexpr std::uint8_t kLanguageCp866 = 0x65;  // what new tables get
constexpr std::uint8_t kLanguageCp866Other = 0x26;
constexpr std::uint8_t kLanguageNone = 0x00;  // no language byte: read as CP866
constexpr std::uint8_t kLanguageWindows1251 = 0xC9;
constexpr std::uint8_t kFieldTerminator = 0x0D;
constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr char kLiveFlag = ' ';
constexpr char kDeletedFlag = '*';

constexpr std::size_t kPrefixSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kDateOffset = 1;
constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kLanguageOffset = 29;
constexpr std::size_t kFieldNameSize = 11;

struct Layout {
    std::vector<FieldDef> fields;
    std::vector<std::size_t> offsets;  // of each field inside a record (the flag is byte 0)
    std::size_t headerLength = 0;
    std::size_t recordLength = 0;
    std::size_t recordCount = 0;
    std::uint8_t language = kLanguageCp866;  // the header's byte, kept on every write
    codepage::Id codePage = codepage::Id::Cp866;
};

// The same fields at the same places, the same header and record lengths, the same code page:
// what a write at the offsets of `a` needs of the file `b` describes.
bool SameLayout(const Layout& a, const Layout& b);

std::uint16_t ReadU16(const std::uint8_t* p);
std::uint32_t ReadU32(const std::uint8_t* p);
void WriteU16(std::uint8_t* p, std::uint16_t value);
void WriteU32(std::uint8_t* p, std::uint32_t value);

// Header length stored in the first 32 bytes (which must be present).
std::size_t HeaderLengthOf(const std::uint8_t* prefix);

// Checks `header` (the first HeaderLengthOf() bytes of the file) against the dBASE III layout
// and a file of `fileSize` bytes, and its language byte against the code pages read. Throws
// TableError naming `path` and the fault.
Layout ParseHeader(const std::vector<std::uint8_t>& header, std::uint64_t fileSize,
                   const std::string& path);

// A complete header for a new empty table of `fields`, dated `now`.
std::vector<std::uint8_t> BuildHeader(const std::vector<FieldDef>& fields, std::time_t now);

// Sets the date of last update (local date of `now`) in the header's first bytes.
void StampDate(std::uint8_t* header, std::time_t now);

}  // namespace course::dbf

/*
 * Turns text from outside into code page 437 bytes, notes the characters that could not go in as
 * themselves, and words those notes for messages. EnterText settles once for the whole text
 * whether it is UTF-8 or plain bytes, then hands it piece by piece to a single TEntry, which
 * appends the output, widens tabs and keeps the position. In UTF-8 a character from 0x80 up is
 * looked up as a glyph first and in the sorted LookAlikes table second. The list of changes joins
 * the two halves: a change with empty bytes stands for a character left out, and LeftOut and
 * DescribeChange both go by that. ExpandTabs applies the same tab rule on its own and records
 * nothing.
 */
#include "core/TextEntry.h"

#include "core/Cp437.h"

#include <algorithm>
#include <utility>

namespace nfo {

namespace {

// One row of the look-alike table. An entry needs at least one byte, since a change with empty
// bytes is read as a character that was left out.
struct TLookAlike {
    char32_t Character;
    // Views a string literal, so it stays valid for the whole run and Transliteration can hand it
    // out without a copy.
    std::string_view Bytes;
};

// Characters code page 437 lacks, each with bytes that read the same: letters
// without their marks (the ones with a glyph of their own are not here),
// quotes, dashes and spaces as their plain forms, ligatures, fractions and
// signs spelled out. Sorted by character.
constexpr TLookAlike LookAlikes[] = {
    {0x00A4, "*"}, {0x00A6, "|"}, {0x00A8, "\""}, {0x00A9, "(c)"}, {0x00AD, "-"}, {0x00AE, "(R)"}, {0x00AF, "-"},
    {0x00B3, "3"}, {0x00B4, "'"}, {0x00B8, ","}, {0x00B9, "1"}, {0x00BE, "3/4"}, {0x00C0, "A"}, {0x00C1, "A"},
    {0x00C2, "A"}, {0x00C3, "A"}, {0x00C8, "E"}, {0x00CA, "E"}, {0x00CB, "E"}, {0x00CC, "I"}, {0x00CD, "I"},
    {0x00CE, "I"}, {0x00CF, "I"}, {0x00D0, "D"}, {0x00D2, "O"}, {0x00D3, "O"}, {0x00D4, "O"}, {0x00D5, "O"},
    {0x00D7, "x"}, {0x00D8, "O"}, {0x00D9, "U"}, {0x00DA, "U"}, {0x00DB, "U"}, {0x00DD, "Y"}, {0x00DE, "Th"},
    {0x00E3, "a"}, {0x00F0, "d"}, {0x00F5, "o"}, {0x00F8, "o"}, {0x00FD, "y"}, {0x00FE, "th"}, {0x0100, "A"},
    {0x0101, "a"}, {0x0102, "A"}, {0x0103, "a"}, {0x0104, "A"}, {0x0105, "a"}, {0x0106, "C"}, {0x0107, "c"},
    {0x0108, "C"}, {0x0109, "c"}, {0x010A, "C"}, {0x010B, "c"}, {0x010C, "C"}, {0x010D, "c"}, {0x010E, "D"},
    {0x010F, "d"}, {0x0110, "D"}, {0x0111, "d"}, {0x0112, "E"}, {0x0113, "e"}, {0x0114, "E"}, {0x0115, "e"},
    {0x0116, "E"}, {0x0117, "e"}, {0x0118, "E"}, {0x0119, "e"}, {0x011A, "E"}, {0x011B, "e"}, {0x011C, "G"},
    {0x011D, "g"}, {0x011E, "G"}, {0x011F, "g"}, {0x0120, "G"}, {0x0121, "g"}, {0x0122, "G"}, {0x0123, "g"},
    {0x0124, "H"}, {0x0125, "h"}, {0x0126, "H"}, {0x0127, "h"}, {0x0128, "I"}, {0x0129, "i"}, {0x012A, "I"},
    {0x012B, "i"}, {0x012C, "I"}, {0x012D, "i"}, {0x012E, "I"}, {0x012F, "i"}, {0x0130, "I"}, {0x0131, "i"},
    {0x0132, "IJ"}, {0x0133, "ij"}, {0x0134, "J"}, {0x0135, "j"}, {0x0136, "K"}, {0x0137, "k"}, {0x0138, "k"},
    {0x0139, "L"}, {0x013A, "l"}, {0x013B, "L"}, {0x013C, "l"}, {0x013D, "L"}, {0x013E, "l"}, {0x013F, "L"},
    {0x0140, "l"}, {0x0141, "L"}, {0x0142, "l"}, {0x0143, "N"}, {0x0144, "n"}, {0x0145, "N"}, {0x0146, "n"},
    {0x0147, "N"}, {0x0148, "n"}, {0x0149, "'n"}, {0x014A, "N"}, {0x014B, "n"}, {0x014C, "O"}, {0x014D, "o"},
    {0x014E, "O"}, {0x014F, "o"}, {0x0150, "O"}, {0x0151, "o"}, {0x0152, "OE"}, {0x0153, "oe"}, {0x0154, "R"},
    {0x0155, "r"}, {0x0156, "R"}, {0x0157, "r"}, {0x0158, "R"}, {0x0159, "r"}, {0x015A, "S"}, {0x015B, "s"},
    {0x015C, "S"}, {0x015D, "s"}, {0x015E, "S"}, {0x015F, "s"}, {0x0160, "S"}, {0x0161, "s"}, {0x0162, "T"},
    {0x0163, "t"}, {0x0164, "T"}, {0x0165, "t"}, {0x0166, "T"}, {0x0167, "t"}, {0x0168, "U"}, {0x0169, "u"},
    {0x016A, "U"}, {0x016B, "u"}, {0x016C, "U"}, {0x016D, "u"}, {0x016E, "U"}, {0x016F, "u"}, {0x0170, "U"},
    {0x0171, "u"}, {0x0172, "U"}, {0x0173, "u"}, {0x0174, "W"}, {0x0175, "w"}, {0x0176, "Y"}, {0x0177, "y"},
    {0x0178, "Y"}, {0x0179, "Z"}, {0x017A, "z"}, {0x017B, "Z"}, {0x017C, "z"}, {0x017D, "Z"}, {0x017E, "z"},
    {0x017F, "s"}, {0x01A0, "O"}, {0x01A1, "o"}, {0x01AF, "U"}, {0x01B0, "u"}, {0x01C4, "DZ"}, {0x01C5, "Dz"},
    {0x01C6, "dz"}, {0x01C7, "LJ"}, {0x01C8, "Lj"}, {0x01C9, "lj"}, {0x01CA, "NJ"}, {0x01CB, "Nj"}, {0x01CC, "nj"},
    {0x01CD, "A"}, {0x01CE, "a"}, {0x01CF, "I"}, {0x01D0, "i"}, {0x01D1, "O"}, {0x01D2, "o"}, {0x01D3, "U"},
    {0x01D4, "u"}, {0x01D5, "U"}, {0x01D6, "u"}, {0x01D7, "U"}, {0x01D8, "u"}, {0x01D9, "U"}, {0x01DA, "u"},
    {0x01DB, "U"}, {0x01DC, "u"}, {0x01DE, "A"}, {0x01DF, "a"}, {0x01E0, "A"}, {0x01E1, "a"}, {0x01E6, "G"},
    {0x01E7, "g"}, {0x01E8, "K"}, {0x01E9, "k"}, {0x01EA, "O"}, {0x01EB, "o"}, {0x01EC, "O"}, {0x01ED, "o"},
    {0x01F0, "j"}, {0x01F1, "DZ"}, {0x01F2, "Dz"}, {0x01F3, "dz"}, {0x01F4, "G"}, {0x01F5, "g"}, {0x01F8, "N"},
    {0x01F9, "n"}, {0x01FA, "A"}, {0x01FB, "a"}, {0x0200, "A"}, {0x0201, "a"}, {0x0202, "A"}, {0x0203, "a"},
    {0x0204, "E"}, {0x0205, "e"}, {0x0206, "E"}, {0x0207, "e"}, {0x0208, "I"}, {0x0209, "i"}, {0x020A, "I"},
    {0x020B, "i"}, {0x020C, "O"}, {0x020D, "o"}, {0x020E, "O"}, {0x020F, "o"}, {0x0210, "R"}, {0x0211, "r"},
    {0x0212, "R"}, {0x0213, "r"}, {0x0214, "U"}, {0x0215, "u"}, {0x0216, "U"}, {0x0217, "u"}, {0x0218, "S"},
    {0x0219, "s"}, {0x021A, "T"}, {0x021B, "t"}, {0x021E, "H"}, {0x021F, "h"}, {0x0226, "A"}, {0x0227, "a"},
    {0x0228, "E"}, {0x0229, "e"}, {0x022A, "O"}, {0x022B, "o"}, {0x022C, "O"}, {0x022D, "o"}, {0x022E, "O"},
    {0x022F, "o"}, {0x0230, "O"}, {0x0231, "o"}, {0x0232, "Y"}, {0x0233, "y"}, {0x02B9, "'"}, {0x02BC, "'"},
    {0x1E00, "A"}, {0x1E01, "a"}, {0x1E02, "B"}, {0x1E03, "b"}, {0x1E04, "B"}, {0x1E05, "b"}, {0x1E06, "B"},
    {0x1E07, "b"}, {0x1E08, "C"}, {0x1E09, "c"}, {0x1E0A, "D"}, {0x1E0B, "d"}, {0x1E0C, "D"}, {0x1E0D, "d"},
    {0x1E0E, "D"}, {0x1E0F, "d"}, {0x1E10, "D"}, {0x1E11, "d"}, {0x1E12, "D"}, {0x1E13, "d"}, {0x1E14, "E"},
    {0x1E15, "e"}, {0x1E16, "E"}, {0x1E17, "e"}, {0x1E18, "E"}, {0x1E19, "e"}, {0x1E1A, "E"}, {0x1E1B, "e"},
    {0x1E1C, "E"}, {0x1E1D, "e"}, {0x1E1E, "F"}, {0x1E1F, "f"}, {0x1E20, "G"}, {0x1E21, "g"}, {0x1E22, "H"},
    {0x1E23, "h"}, {0x1E24, "H"}, {0x1E25, "h"}, {0x1E26, "H"}, {0x1E27, "h"}, {0x1E28, "H"}, {0x1E29, "h"},
    {0x1E2A, "H"}, {0x1E2B, "h"}, {0x1E2C, "I"}, {0x1E2D, "i"}, {0x1E2E, "I"}, {0x1E2F, "i"}, {0x1E30, "K"},
    {0x1E31, "k"}, {0x1E32, "K"}, {0x1E33, "k"}, {0x1E34, "K"}, {0x1E35, "k"}, {0x1E36, "L"}, {0x1E37, "l"},
    {0x1E38, "L"}, {0x1E39, "l"}, {0x1E3A, "L"}, {0x1E3B, "l"}, {0x1E3C, "L"}, {0x1E3D, "l"}, {0x1E3E, "M"},
    {0x1E3F, "m"}, {0x1E40, "M"}, {0x1E41, "m"}, {0x1E42, "M"}, {0x1E43, "m"}, {0x1E44, "N"}, {0x1E45, "n"},
    {0x1E46, "N"}, {0x1E47, "n"}, {0x1E48, "N"}, {0x1E49, "n"}, {0x1E4A, "N"}, {0x1E4B, "n"}, {0x1E4C, "O"},
    {0x1E4D, "o"}, {0x1E4E, "O"}, {0x1E4F, "o"}, {0x1E50, "O"}, {0x1E51, "o"}, {0x1E52, "O"}, {0x1E53, "o"},
    {0x1E54, "P"}, {0x1E55, "p"}, {0x1E56, "P"}, {0x1E57, "p"}, {0x1E58, "R"}, {0x1E59, "r"}, {0x1E5A, "R"},
    {0x1E5B, "r"}, {0x1E5C, "R"}, {0x1E5D, "r"}, {0x1E5E, "R"}, {0x1E5F, "r"}, {0x1E60, "S"}, {0x1E61, "s"},
    {0x1E62, "S"}, {0x1E63, "s"}, {0x1E64, "S"}, {0x1E65, "s"}, {0x1E66, "S"}, {0x1E67, "s"}, {0x1E68, "S"},
    {0x1E69, "s"}, {0x1E6A, "T"}, {0x1E6B, "t"}, {0x1E6C, "T"}, {0x1E6D, "t"}, {0x1E6E, "T"}, {0x1E6F, "t"},
    {0x1E70, "T"}, {0x1E71, "t"}, {0x1E72, "U"}, {0x1E73, "u"}, {0x1E74, "U"}, {0x1E75, "u"}, {0x1E76, "U"},
    {0x1E77, "u"}, {0x1E78, "U"}, {0x1E79, "u"}, {0x1E7A, "U"}, {0x1E7B, "u"}, {0x1E7C, "V"}, {0x1E7D, "v"},
    {0x1E7E, "V"}, {0x1E7F, "v"}, {0x1E80, "W"}, {0x1E81, "w"}, {0x1E82, "W"}, {0x1E83, "w"}, {0x1E84, "W"},
    {0x1E85, "w"}, {0x1E86, "W"}, {0x1E87, "w"}, {0x1E88, "W"}, {0x1E89, "w"}, {0x1E8A, "X"}, {0x1E8B, "x"},
    {0x1E8C, "X"}, {0x1E8D, "x"}, {0x1E8E, "Y"}, {0x1E8F, "y"}, {0x1E90, "Z"}, {0x1E91, "z"}, {0x1E92, "Z"},
    {0x1E93, "z"}, {0x1E94, "Z"}, {0x1E95, "z"}, {0x1E96, "h"}, {0x1E97, "t"}, {0x1E98, "w"}, {0x1E99, "y"},
    {0x1E9B, "s"}, {0x1EA0, "A"}, {0x1EA1, "a"}, {0x1EA2, "A"}, {0x1EA3, "a"}, {0x1EA4, "A"}, {0x1EA5, "a"},
    {0x1EA6, "A"}, {0x1EA7, "a"}, {0x1EA8, "A"}, {0x1EA9, "a"}, {0x1EAA, "A"}, {0x1EAB, "a"}, {0x1EAC, "A"},
    {0x1EAD, "a"}, {0x1EAE, "A"}, {0x1EAF, "a"}, {0x1EB0, "A"}, {0x1EB1, "a"}, {0x1EB2, "A"}, {0x1EB3, "a"},
    {0x1EB4, "A"}, {0x1EB5, "a"}, {0x1EB6, "A"}, {0x1EB7, "a"}, {0x1EB8, "E"}, {0x1EB9, "e"}, {0x1EBA, "E"},
    {0x1EBB, "e"}, {0x1EBC, "E"}, {0x1EBD, "e"}, {0x1EBE, "E"}, {0x1EBF, "e"}, {0x1EC0, "E"}, {0x1EC1, "e"},
    {0x1EC2, "E"}, {0x1EC3, "e"}, {0x1EC4, "E"}, {0x1EC5, "e"}, {0x1EC6, "E"}, {0x1EC7, "e"}, {0x1EC8, "I"},
    {0x1EC9, "i"}, {0x1ECA, "I"}, {0x1ECB, "i"}, {0x1ECC, "O"}, {0x1ECD, "o"}, {0x1ECE, "O"}, {0x1ECF, "o"},
    {0x1ED0, "O"}, {0x1ED1, "o"}, {0x1ED2, "O"}, {0x1ED3, "o"}, {0x1ED4, "O"}, {0x1ED5, "o"}, {0x1ED6, "O"},
    {0x1ED7, "o"}, {0x1ED8, "O"}, {0x1ED9, "o"}, {0x1EDA, "O"}, {0x1EDB, "o"}, {0x1EDC, "O"}, {0x1EDD, "o"},
    {0x1EDE, "O"}, {0x1EDF, "o"}, {0x1EE0, "O"}, {0x1EE1, "o"}, {0x1EE2, "O"}, {0x1EE3, "o"}, {0x1EE4, "U"},
    {0x1EE5, "u"}, {0x1EE6, "U"}, {0x1EE7, "u"}, {0x1EE8, "U"}, {0x1EE9, "u"}, {0x1EEA, "U"}, {0x1EEB, "u"},
    {0x1EEC, "U"}, {0x1EED, "u"}, {0x1EEE, "U"}, {0x1EEF, "u"}, {0x1EF0, "U"}, {0x1EF1, "u"}, {0x1EF2, "Y"},
    {0x1EF3, "y"}, {0x1EF4, "Y"}, {0x1EF5, "y"}, {0x1EF6, "Y"}, {0x1EF7, "y"}, {0x1EF8, "Y"}, {0x1EF9, "y"},
    {0x2000, " "}, {0x2001, " "}, {0x2002, " "}, {0x2003, " "}, {0x2004, " "}, {0x2005, " "}, {0x2006, " "},
    {0x2007, " "}, {0x2008, " "}, {0x2009, " "}, {0x200A, " "}, {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"},
    {0x2013, "-"}, {0x2014, "-"}, {0x2015, "-"}, {0x2017, " "}, {0x2018, "'"}, {0x2019, "'"}, {0x201A, "'"},
    {0x201B, "'"}, {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""}, {0x2024, "."}, {0x2025, ".."},
    {0x2026, "..."}, {0x2028, " "}, {0x202F, " "}, {0x2030, "%."}, {0x2032, "'"}, {0x2033, "\""}, {0x2039, "<"},
    {0x203A, ">"}, {0x203D, "?"}, {0x203E, " "}, {0x2043, "-"}, {0x2044, "/"}, {0x2047, "??"}, {0x2048, "?!"},
    {0x2049, "!?"}, {0x205F, " "}, {0x2070, "0"}, {0x2071, "i"}, {0x2074, "4"}, {0x2075, "5"}, {0x2076, "6"},
    {0x2077, "7"}, {0x2078, "8"}, {0x2079, "9"}, {0x207A, "+"}, {0x207C, "="}, {0x207D, "("}, {0x207E, ")"},
    {0x2080, "0"}, {0x2081, "1"}, {0x2082, "2"}, {0x2083, "3"}, {0x2084, "4"}, {0x2085, "5"}, {0x2086, "6"},
    {0x2087, "7"}, {0x2088, "8"}, {0x2089, "9"}, {0x208A, "+"}, {0x208C, "="}, {0x208D, "("}, {0x208E, ")"},
    {0x2090, "a"}, {0x2091, "e"}, {0x2092, "o"}, {0x2093, "x"}, {0x2095, "h"}, {0x2096, "k"}, {0x2097, "l"},
    {0x2098, "m"}, {0x2099, "n"}, {0x209A, "p"}, {0x209B, "s"}, {0x209C, "t"}, {0x20AC, "EUR"}, {0x2100, "a/c"},
    {0x2101, "a/s"}, {0x2102, "C"}, {0x2105, "c/o"}, {0x2106, "c/u"}, {0x210A, "g"}, {0x210B, "H"}, {0x210C, "H"},
    {0x210D, "H"}, {0x210E, "h"}, {0x2110, "I"}, {0x2111, "I"}, {0x2112, "L"}, {0x2113, "l"}, {0x2115, "N"},
    {0x2116, "No"}, {0x2119, "P"}, {0x211A, "Q"}, {0x211B, "R"}, {0x211C, "R"}, {0x211D, "R"}, {0x2120, "SM"},
    {0x2121, "TEL"}, {0x2122, "TM"}, {0x2124, "Z"}, {0x2128, "Z"}, {0x212A, "K"}, {0x212B, "A"}, {0x212C, "B"},
    {0x212D, "C"}, {0x212F, "e"}, {0x2130, "E"}, {0x2131, "F"}, {0x2133, "M"}, {0x2134, "o"}, {0x2139, "i"},
    {0x213B, "FAX"}, {0x2145, "D"}, {0x2146, "d"}, {0x2147, "e"}, {0x2148, "i"}, {0x2149, "j"}, {0x2160, "I"},
    {0x2161, "II"}, {0x2162, "III"}, {0x2163, "IV"}, {0x2164, "V"}, {0x2165, "VI"}, {0x2166, "VII"},
    {0x2167, "VIII"}, {0x2168, "IX"}, {0x2169, "X"}, {0x216A, "XI"}, {0x216B, "XII"}, {0x216C, "L"}, {0x216D, "C"},
    {0x216E, "D"}, {0x216F, "M"}, {0x2170, "i"}, {0x2171, "ii"}, {0x2172, "iii"}, {0x2173, "iv"}, {0x2174, "v"},
    {0x2175, "vi"}, {0x2176, "vii"}, {0x2177, "viii"}, {0x2178, "ix"}, {0x2179, "x"}, {0x217A, "xi"},
    {0x217B, "xii"}, {0x217C, "l"}, {0x217D, "c"}, {0x217E, "d"}, {0x217F, "m"}, {0x2212, "-"}, {0x2215, "/"},
    {0x2217, "*"}, {0x2236, ":"}, {0x2260, "="}, {0x3000, " "}, {0xFB00, "ff"}, {0xFB01, "fi"}, {0xFB02, "fl"},
    {0xFB03, "ffi"}, {0xFB04, "ffl"}, {0xFB05, "st"}, {0xFB06, "st"}, {0xFF01, "!"}, {0xFF02, "\""}, {0xFF03, "#"},
    {0xFF04, "$"}, {0xFF05, "%"}, {0xFF06, "&"}, {0xFF07, "'"}, {0xFF08, "("}, {0xFF09, ")"}, {0xFF0A, "*"},
    {0xFF0B, "+"}, {0xFF0C, ","}, {0xFF0D, "-"}, {0xFF0E, "."}, {0xFF0F, "/"}, {0xFF10, "0"}, {0xFF11, "1"},
    {0xFF12, "2"}, {0xFF13, "3"}, {0xFF14, "4"}, {0xFF15, "5"}, {0xFF16, "6"}, {0xFF17, "7"}, {0xFF18, "8"},
    {0xFF19, "9"}, {0xFF1A, ":"}, {0xFF1B, ";"}, {0xFF1C, "<"}, {0xFF1D, "="}, {0xFF1E, ">"}, {0xFF1F, "?"},
    {0xFF20, "@"}, {0xFF21, "A"}, {0xFF22, "B"}, {0xFF23, "C"}, {0xFF24, "D"}, {0xFF25, "E"}, {0xFF26, "F"},
    {0xFF27, "G"}, {0xFF28, "H"}, {0xFF29, "I"}, {0xFF2A, "J"}, {0xFF2B, "K"}, {0xFF2C, "L"}, {0xFF2D, "M"},
    {0xFF2E, "N"}, {0xFF2F, "O"}, {0xFF30, "P"}, {0xFF31, "Q"}, {0xFF32, "R"}, {0xFF33, "S"}, {0xFF34, "T"},
    {0xFF35, "U"}, {0xFF36, "V"}, {0xFF37, "W"}, {0xFF38, "X"}, {0xFF39, "Y"}, {0xFF3A, "Z"}, {0xFF3B, "["},
    {0xFF3C, "\\"}, {0xFF3D, "]"}, {0xFF3E, "^"}, {0xFF3F, "_"}, {0xFF40, "`"}, {0xFF41, "a"}, {0xFF42, "b"},
    {0xFF43, "c"}, {0xFF44, "d"}, {0xFF45, "e"}, {0xFF46, "f"}, {0xFF47, "g"}, {0xFF48, "h"}, {0xFF49, "i"},
    {0xFF4A, "j"}, {0xFF4B, "k"}, {0xFF4C, "l"}, {0xFF4D, "m"}, {0xFF4E, "n"}, {0xFF4F, "o"}, {0xFF50, "p"},
    {0xFF51, "q"}, {0xFF52, "r"}, {0xFF53, "s"}, {0xFF54, "t"}, {0xFF55, "u"}, {0xFF56, "v"}, {0xFF57, "w"},
    {0xFF58, "x"}, {0xFF59, "y"}, {0xFF5A, "z"}, {0xFF5B, "{"}, {0xFF5C, "|"}, {0xFF5D, "}"}, {0xFF5E, "~"},
};

// The order Transliteration's binary search relies on, checked at compile time by the assertion
// below. Equal neighbours pass that check, so a character entered twice would still compile and
// the search would find its first entry.
constexpr bool CharacterBefore(const TLookAlike& a, const TLookAlike& b)
{
    return a.Character < b.Character;
}

// The iterator forms of the algorithms: emscripten's libc++ has no std::ranges ones.
static_assert(std::is_sorted(std::begin(LookAlikes), std::end(LookAlikes), CharacterBefore));

// Adds entered characters to a text, counting lines and columns for tabs
// and for telling where a character stood.
class TEntry {
public:
    // Appends to `out`, which the caller owns and which must outlive this object. `column` shifts
    // the tab stops of the first line alone, because a line break sets the column back to 0.
    TEntry(TEnteredText& out, std::size_t column)
        : FOut(out)
        , FColumn(column)
    {
    }

    /// `ch` becomes `bytes`, or is left out without any; `lookAlike` tells
    /// that the bytes are not the character itself.
    void Add(char32_t ch, std::optional<std::string_view> bytes, bool lookAlike = false)
    {
        // A tab is handled before everything else: its own byte never reaches the output, and its
        // spaces are not recorded as a change.
        if (ch == '\t') {
            // The result is 1 to 8, never 0: at column 5 it is 8 - 5 = 3 spaces, and at column 8,
            // already on a stop, it is a full 8.
            const std::size_t spaces = TabStop - FColumn % TabStop;
            FOut.Bytes.append(spaces, ' ');
            FColumn += spaces;
            // However many spaces it became, the tab was one character of the entered text, and
            // positions in messages count those.
            ++FCharacter;
            return;
        }
        // Both paths of EnterText pass a NUL with its own byte. Dropping the byte here, ahead of
        // the test below, makes it a recorded omission in either case.
        if (ch == 0)
            bytes.reset();
        // The position is recorded before the counters move on, so it is that of the character
        // itself. A character without a look-alike arrives with `lookAlike` set and no bytes, and
        // is recorded once, with empty bytes.
        if (!bytes || lookAlike)
            FOut.Changes.push_back({ch, std::string(bytes.value_or(std::string_view())), FLine, FCharacter});
        // A lone CR and a lone LF each start a line, so LF CR counts as two breaks. The test is on
        // the entered character, not on its bytes: U+2028 goes in as a space and starts no line.
        if (ch == '\r' || ch == '\n') {
            // The LF of a CR LF starts no further line.
            if (ch == '\r' || !FAfterCr)
                ++FLine;
            FCharacter = 1;
            FColumn = 0;
        } else {
            // The two counters part here. U+2026 becomes "...", which is one character but three
            // columns, so a tab right after it at the start of a line gives 5 spaces. A character
            // left out still counts as a character but takes no column.
            ++FCharacter;
            FColumn += bytes ? bytes->size() : 0;
        }
        // Set after the line break test, which needs to know about the previous character, not
        // this one.
        FAfterCr = ch == '\r';
        if (bytes)
            FOut.Bytes += *bytes;
    }

private:
    TEnteredText& FOut;
    // Columns filled in the current line of the output, from 0; one byte is one column. It decides
    // how wide a tab gets.
    std::size_t FColumn;
    std::size_t FLine = 1;
    // Position in the current line of the entered text, from 1, as told in messages. It differs
    // from FColumn after a tab, a look-alike of several bytes or an omission.
    std::size_t FCharacter = 1;
    bool FAfterCr = false;
};

// Whether the whole text decodes. EnterText relies on this to read the result of NextUtf8 without
// testing it again. Empty text counts as valid.
bool IsValidUtf8(std::string_view text)
{
    // The loop has no step of its own: NextUtf8 moves `pos` past the character it read.
    for (std::size_t pos = 0; pos < text.size();)
        if (!NextUtf8(text, pos))
            return false;
    return true;
}

} // namespace

// The pointer leads into Changes, so it holds only as long as this object lives and its list is
// not altered. Look-alikes are passed over, as they have bytes.
const TTextChange* TEnteredText::LeftOut() const
{
    const auto found =
        std::find_if(Changes.begin(), Changes.end(), [](const TTextChange& change) { return change.Bytes.empty(); });
    return found == Changes.end() ? nullptr : &*found;
}

// A binary search of LookAlikes. It knows nothing of characters that have a glyph of their own, so
// a caller that wants the exact byte asks UnicodeToCp437 first, as EnterText does.
std::optional<std::string_view> Transliteration(char32_t ch)
{
    // This finds the first entry not below `ch`, which need not be `ch` itself: U+00A5 lands on
    // the entry for U+00A6. Hence the comparison below, after the test for the end, where there is
    // no entry to read.
    const auto found = std::lower_bound(std::begin(LookAlikes), std::end(LookAlikes), ch,
                                        [](const TLookAlike& entry, char32_t value) { return entry.Character < value; });
    if (found == std::end(LookAlikes) || found->Character != ch)
        return std::nullopt;
    return found->Bytes;
}

// The choice of encoding covers the whole text: one malformed sequence anywhere makes every byte
// of it count as a code page 437 byte, including those that would have decoded.
TEnteredText EnterText(std::string_view text, std::size_t column)
{
    TEnteredText out;
    // A starting size only; tabs can make the result longer than the text.
    out.Bytes.reserve(text.size());
    TEntry entry(out, column);
    if (!IsValidUtf8(text)) {
        // Each byte stands for itself here, so the only change this path can record is a NUL. The
        // cast to unsigned char matters where char is signed: without it a byte such as 0xFF would
        // widen to 0xFFFFFFFF.
        for (std::size_t i = 0; i < text.size(); ++i)
            entry.Add(static_cast<unsigned char>(text[i]), text.substr(i, 1));
        return out;
    }
    for (std::size_t pos = 0; pos < text.size();) {
        // Kept because NextUtf8 moves `pos`, while the character's own byte is still to be taken
        // from where it began.
        const std::size_t at = pos;
        const char32_t ch = *NextUtf8(text, pos);
        // Characters below 0x80, control characters among them, skip both lookups. Tabs, line
        // breaks and NUL thus reach TEntry as they are and are dealt with there.
        if (ch < 0x80) {
            entry.Add(ch, text.substr(at, 1));
        } else if (const std::optional<unsigned char> byte = UnicodeToCp437(ch)) {
            // The view passed on points at this local, which is enough because Add copies the
            // bytes before it returns.
            const char c = static_cast<char>(*byte);
            entry.Add(ch, std::string_view(&c, 1));
        } else {
            // Flagged as a look-alike even when nothing was found; Add then sees no bytes and
            // records the character as left out.
            entry.Add(ch, Transliteration(ch), true);
        }
    }
    return out;
}

// Builds UTF-8 throughout, which is why the replacement bytes are converted back from code page
// 437. U+00A9 with the bytes "(c)" gives the character, its code point in brackets and "as (c)".
std::string DescribeChange(const TTextChange& change)
{
    std::string text;
    // Characters below 0x20 and 0x7F would upset or vanish from a message, so they are given by
    // code point alone.
    if (change.Character >= 0x20 && change.Character != 0x7F) {
        AppendUtf8(text, change.Character);
        text += " (";
        text += CodePointName(change.Character);
        text += ')';
    } else {
        text = CodePointName(change.Character);
    }
    if (change.Bytes.empty())
        return text + " left out";
    return text + " as " + Cp437ToUtf8(change.Bytes);
}

// Keeps the order of first appearance. Repeats are recognised by character alone, which loses
// nothing for a list from EnterText, where the same character gets the same bytes each time. An
// empty list gives an empty string.
std::string DescribeChanges(const std::vector<TTextChange>& changes)
{
    std::string told;
    std::vector<char32_t> seen;
    for (const TTextChange& change : changes) {
        // A linear search, so the cost grows with the number of changes times the number of
        // different characters among them.
        if (std::find(seen.begin(), seen.end(), change.Character) != seen.end())
            continue;
        seen.push_back(change.Character);
        told += told.empty() ? "" : ", ";
        told += DescribeChange(change);
    }
    return told;
}

// Does not look at the change's bytes, so it is meant for one that was really left out, such as
// the result of LeftOut once that is known not to be null.
std::string LeftOutMessage(const TTextChange& leftOut, bool multiLine)
{
    std::string where = multiLine ? "line " + std::to_string(leftOut.Line) + ", column " : "column ";
    where += std::to_string(leftOut.Column);
    // NUL gets its own sentence, since the reason it is refused is not a lack of a glyph.
    if (leftOut.Character == 0)
        return "a NUL character at " + where + " cannot be part of a text";
    std::string name = CodePointName(leftOut.Character);
    // Characters below 0x20 are named by code point only, so that no control character ends up in
    // the message.
    if (leftOut.Character >= 0x20) {
        name += ' ';
        AppendUtf8(name, leftOut.Character);
    }
    return name + " at " + where + " has no code page 437 character";
}

// Counts one column for each byte, so it suits text already in code page 437; a character of
// several UTF-8 bytes would push later tabs too far. Bytes other than tabs are copied unchanged,
// NUL included.
std::string ExpandTabs(std::string_view line, std::size_t column)
{
    std::string out;
    out.reserve(line.size() + TabStop);
    for (const char c : line) {
        if (c == '\t') {
            // The same rule as in TEntry: with `column` at 5 a leading tab gives 3 spaces and the
            // next character stands at column 8.
            const std::size_t spaces = TabStop - column % TabStop;
            out.append(spaces, ' ');
            column += spaces;
        } else {
            out += c;
            // Either line break byte sets the column to 0, so the starting column affects the
            // first line only, and CR LF simply does it twice.
            column = c == '\r' || c == '\n' ? 0 : column + 1;
        }
    }
    return out;
}

} // namespace nfo

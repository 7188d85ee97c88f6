#include "files/FileIo.h"
#include "files/InputLimits.h"
#include "files/Profile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

using namespace nfo;
using nfo::test::Slurp;
using nfo::test::Spit;

TEST(ProfileTest, ReadsTheWayProfileFunctionsDo)
{
    // CRLF, LF and a lone CR are mixed on purpose, so every look-up below also depends on lines
    // being split correctly. The section header has blanks inside its brackets and unusual case,
    // yet must still answer to "Vorlane". The last header repeats the name, and its keys must not
    // be merged into the first section.
    const TProfile profile = TProfile::Parse("; a comment\r\n"
                                             "[Other]\r\nKey=other\r\n"
                                             "[ vorLANE ]\nKey = first \rkey=second\n"
                                             "Quoted=\"  padded  \"\r\nSingle='x'\r\nHalf=\"x\r\nMixed=\"x'\r\n"
                                             "Tab=\tv\t\r\nEmpty=\r\n"
                                             "[Vorlane]\r\nLater=not read\r\n");
    struct Case {
        std::string key, value;
    };
    // Quotes come off only as a matching pair: Half keeps its single quote, and Mixed keeps both
    // because they differ. Blanks are trimmed outside the quotes only, which is why Quoted keeps
    // its padding. Empty and Missing both read as "", so Read cannot tell an empty key from an
    // absent one.
    const Case cases[] = {
        {"key", "first"}, {"KEY", "first"},      {"Quoted", "  padded  "}, {"Single", "x"}, {"Half", "\"x"},
        {"Mixed", "\"x'"}, {"Tab", "v"},         {"Empty", ""},           {"Later", ""},    {"Missing", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile.Read("Vorlane", c.key), c.value) << c.key;
    EXPECT_EQ(profile.Read("other", "key"), "other");
    EXPECT_EQ(profile.Read("Nowhere", "Key"), "");
}

// The cut belongs to Read alone. From a 300-byte value Read gives the first 254 bytes while Find
// gives all 300, so a caller that needs the whole value has to use Find.
TEST(ProfileTest, ReadCutsLongValuesTo254Bytes)
{
    const TProfile profile = TProfile::Parse("[S]\r\nK=" + std::string(300, 'x') + "\r\n");
    EXPECT_EQ(profile.Read("S", "K"), std::string(254, 'x'));
    EXPECT_EQ(profile.Find("S", "K")->size(), 300u);
}

TEST(ProfileTest, WriteReplacesInPlaceAndAddsAtTheEndOfTheSection)
{
    // The text uses bare LF and has no line break after its last line. Serialize must still end
    // every line with CRLF, including "y=3", or the section added below would run into it.
    TProfile profile = TProfile::Parse("[A]\nx=1\n\n[Vorlane]\nk=old\nz=2\n\n[B]\ny=3");
    // A match ignores case, but the line is rewritten with the caller's spelling: "k=old" becomes
    // "K=new" in the same place, while the header keeps the spelling it had.
    profile.Write("VORLANE", "K", "new");
    // A new key goes after the last non-blank line of its section, here "z=2", so the blank line
    // that separates [B] stays where it was. An unknown section, as in the next write, is appended
    // at the end of the text.
    profile.Write("Vorlane", "added", "v");
    profile.Write("C", "c", "4");
    EXPECT_EQ(profile.Serialize(), "[A]\r\nx=1\r\n\r\n[Vorlane]\r\nK=new\r\nz=2\r\nadded=v\r\n\r\n[B]\r\ny=3\r\n"
                                   "[C]\r\nc=4\r\n");
}

TEST(ProfileTest, ValuesAReaderWouldChangeAreQuoted)
{
    // Written bare, several of these would come back altered: a reader would trim "  indented" and
    // strip the quotes of 'single'. Wrapped in another pair of double quotes, only the outer pair
    // is removed on reading. The lone quotes check that a value of one character is not taken for
    // a pair.
    const std::string values[] = {"  indented", "trailing ", "\"quoted\"", "'single'", "\"", "'", "a\"b",
                                  "\tx",        "",          "plain"};
    TProfile profile;
    for (const std::string& value : values) {
        profile.Write("S", "K", value);
        // The profile is kept from one value to the next, so each round trip also tests replacing
        // the previous value. Parsing the serialized text matters: reading the same object would
        // not prove that the file form is right.
        EXPECT_EQ(TProfile::Parse(profile.Serialize()).Read("S", "K"), value) << profile.Serialize();
    }
    profile.Write("S", "K", "plain");
    EXPECT_EQ(profile.Serialize(), "[S]\r\nK=plain\r\n");
}

TEST(ProfileTest, RemoveKeysKeepsOtherEntriesAndLetsNewKeysFollowTheLastOne)
{
    TProfile profile = TProfile::Parse("[S]\r\na=1\r\ndrop1=x\r\nb=2\r\ndrop2=y\r\n\r\n[T]\r\ndrop3=z\r\n");
    // Removal is limited to the named section, so drop3 in [T] survives although its name matches.
    // Taking out drop2 also removes the last entry of [S]; the next new key must then follow "b=2"
    // and not land after the blank line.
    profile.RemoveKeys("s", [](std::string_view key) { return key.starts_with("drop"); });
    profile.Write("S", "c", "3");
    EXPECT_EQ(profile.Serialize(), "[S]\r\na=1\r\nb=2\r\nc=3\r\n\r\n[T]\r\ndrop3=z\r\n");
}

// Each key reads from the first entry of its name, repeats and later sections aside.
TEST(ProfileTest, EachKeyReadsItsFirstEntry)
{
    // This text has repeats of both b and a in other case, a comment between entries, a value
    // longer than Read would return, and a second section of the same name.
    TProfile profile = TProfile::Parse("[Vorlane]\r\nb=1\r\n; note\r\nA = \"two\" \r\nB=repeat\r\na=repeat\r\nc=" +
                                       std::string(300, 'x') + "\r\n[vorlane]\r\nd=later section\r\n");
    EXPECT_EQ(profile.Find("VORLANE", "b"), "1");
    EXPECT_EQ(profile.Find("VORLANE", "a"), "two");
    EXPECT_EQ(profile.Find("VORLANE", "c"), std::string(300, 'x'));
    EXPECT_EQ(profile.Find("VORLANE", "d"), std::nullopt);
    EXPECT_EQ(profile.Find("Nowhere", "b"), std::nullopt);

    // These writes come after look-ups on the same profile, so anything remembered for finding
    // keys must take in the added key and the replaced line.
    profile.Write("Vorlane", "e", "new");
    profile.Write("Vorlane", "B", "replaced");
    EXPECT_EQ(profile.Find("Vorlane", "b"), "replaced");
    EXPECT_EQ(profile.Find("Vorlane", "a"), "two");
    EXPECT_EQ(profile.Find("Vorlane", "e"), "new");
    // Only the first b line changes. The repeats stay, and the line for A keeps its blanks and
    // quotes, because a line that is not written to goes out as it was read.
    EXPECT_EQ(profile.Serialize(), "[Vorlane]\r\nB=replaced\r\n; note\r\nA = \"two\" \r\nB=repeat\r\na=repeat\r\nc=" +
                                       std::string(300, 'x') + "\r\ne=new\r\n[vorlane]\r\nd=later section\r\n");
}

TEST(ProfileTest, WritesGoToTheFirstSectionOfTheName)
{
    // The key "new" exists only in the later [s]. Since that section is never consulted, the write
    // must add the key to the first one and leave "new=later" alone.
    TProfile profile = TProfile::Parse("[S]\nk=1\n\n[Other]\nx=0\n[s]\nk=later\nnew=later\n");
    profile.Write("S", "new", "2");
    profile.Write("S", "k", "3");
    EXPECT_EQ(profile.Read("S", "new"), "2");
    EXPECT_EQ(profile.Serialize(), "[S]\r\nk=3\r\nnew=2\r\n\r\n[Other]\r\nx=0\r\n[s]\r\nk=later\r\nnew=later\r\n");
}

TEST(ProfileTest, AKeyWrittenAgainKeepsOneLine)
{
    TProfile profile;
    profile.Write("S", "Key", "1");
    profile.Write("S", "KEY", "2");
    profile.Write("s", "other", "x");
    profile.Write("S", "key", "3");
    EXPECT_EQ(profile.Serialize(), "[S]\r\nkey=3\r\nother=x\r\n");
    // The three lines are the header and two keys; text replaced by earlier writes must not be
    // counted.
    EXPECT_EQ(profile.LineCount(), 3u);

    // Many rewrites of long values: what the profile holds stays the file.
    const std::string value(1000, 'v');
    // The last three rounds decide the result: 1997 % 3 is 2, 1998 % 3 is 0 and 1999 % 3 is 1,
    // hence the endings for T2, T0 and T1. The sections stand in the order of their first write.
    for (int i = 0; i < 2000; ++i)
        profile.Write("T" + std::to_string(i % 3), "k", value + std::to_string(i));
    EXPECT_EQ(profile.Serialize(), "[S]\r\nkey=3\r\nother=x\r\n[T0]\r\nk=" + value + "1998\r\n[T1]\r\nk=" + value +
                                       "1999\r\n[T2]\r\nk=" + value + "1997\r\n");
}

TEST(ProfileTest, RemovedKeysLetTheirLaterRepeatsCount)
{
    TProfile profile = TProfile::Parse("[S]\r\nK=first\r\nk=second\r\nj=1\r\n\r\n[T]\r\n");
    EXPECT_EQ(profile.Read("S", "k"), "first");
    // The predicate receives the key as spelt in the file, so comparing with "K" removes only the
    // first line. The entry that was hidden behind it then becomes the one that reads find.
    profile.RemoveKeys("S", [](std::string_view key) { return key == "K"; });
    EXPECT_EQ(profile.Read("S", "k"), "second");
    EXPECT_EQ(profile.Read("S", "j"), "1");
    EXPECT_EQ(profile.Serialize(), "[S]\r\nk=second\r\nj=1\r\n\r\n[T]\r\n");
    profile.RemoveKeys("S", [](std::string_view key) { return key != "k"; });
    profile.Write("S", "k", "third");
    profile.Write("S", "added", "after k");
    EXPECT_EQ(profile.Serialize(), "[S]\r\nk=third\r\nadded=after k\r\n\r\n[T]\r\n");
    // Five lines remain: [S], k, added, the blank line and [T]. Removed lines no longer count.
    EXPECT_EQ(profile.LineCount(), 5u);
}

TEST(ProfileTest, LineBreaksAndBracketsInValues)
{
    struct Case {
        std::string file, key, value, afterWrite;
    };
    const Case cases[] = {
        // Lone CRs break lines too; the new key follows the last non-blank line.
        {"[S]\rk=1\r\rj=2\r \r", "j", "2", "[S]\r\nk=1\r\n\r\nj=2\r\nw=v\r\n \r\n"},
        // Only a line that starts with "[" opens a section.
        {"[S]\nk=[Other]\n x = [T] \n", "x", "[T]", "[S]\r\nk=[Other]\r\n x = [T] \r\nw=v\r\n"},
        // No line break at the end, a line without "=" and a blank before the section.
        {"top=0\n[S]\nplain\n\t\nk=1", "k", "1", "top=0\r\n[S]\r\nplain\r\n\t\r\nk=1\r\nw=v\r\n"},
    };
    for (const Case& c : cases) {
        TProfile profile = TProfile::Parse(c.file);
        EXPECT_EQ(profile.Read("S", c.key), c.value) << c.file;
        // Neither "k=[Other]" nor " x = [T] " may be taken for a header, and a section that is
        // absent reads as empty.
        EXPECT_EQ(profile.Read("Other", "k"), "") << c.file;
        profile.Write("S", "w", "v");
        EXPECT_EQ(profile.Serialize(), c.afterWrite) << c.file;
    }

    // A value shaped like a header needs no special care, since its line starts with the key. If
    // it did open a section, j would be filed under Other and the read from S would give "".
    TProfile profile;
    profile.Write("S", "k", "[Other]");
    profile.Write("S", "j", "x");
    EXPECT_EQ(TProfile::Parse(profile.Serialize()).Read("S", "j"), "x");
}

TEST(ProfileTest, WritesWhatItReadsFromItself)
{
    TProfile profile = TProfile::Parse("[S]\r\n  k  = \" a \"  \r\nsrc=value\r\n");
    // The value handed to Write may point into the very text that Write is changing, so it must be
    // used or copied before that text is overwritten or moved. The indented line is also replaced
    // whole, which drops its blanks around the key.
    profile.Write("S", "k", profile.ReadView("S", "k"));
    profile.Write("S", "copy0", profile.ReadView("S", "src"));
    for (int i = 1; i < 200; ++i) // enough lines for the written text to move in memory
        profile.Write("S", "copy" + std::to_string(i), profile.ReadView("S", "copy" + std::to_string(i - 1)));
    // All three arguments come from the profile itself here. They resolve to section "value", key
    // "value" and the value " a ", and the write has to add both a section and a line.
    profile.Write(profile.ReadView("S", "src"), profile.ReadView("S", "copy199"), profile.ReadView("S", "k"));
    EXPECT_EQ(profile.Read("S", "k"), " a ");
    EXPECT_EQ(profile.Read("S", "copy199"), "value");
    EXPECT_EQ(profile.Read("value", "value"), " a ");
    EXPECT_TRUE(profile.Serialize().starts_with("[S]\r\nk=\" a \"\r\nsrc=value\r\ncopy0=value\r\n"));
}

TEST(ProfileTest, SerializeOfATemporaryGivesTheSameBytes)
{
    using TEdit = std::function<void(TProfile&)>;
    struct Case {
        const char* name;
        std::string file;
        TEdit edit;
    };
    // The edits cover the ways in which the order of writing can differ from the order of the
    // file: a late key for an earlier section, a shorter replacement and a removed line. Simply
    // handing over the text in the order it was written would give wrong bytes for these.
    const Case cases[] = {
        {"new, in order", "",
         [](TProfile& p) {
             p.Write("S", "a", "1");
             p.Write("T", "b", " 2");
             p.Write("T", "a", "3");
         }},
        {"new, an earlier section", "",
         [](TProfile& p) {
             p.Write("S", "a", "1");
             p.Write("T", "b", "2");
             p.Write("S", "c", "3");
         }},
        {"new, rewritten shorter", "",
         [](TProfile& p) {
             p.Write("S", "a", "12");
             p.Write("S", "a", "3");
             p.Write("S", "b", "4");
         }},
        {"new, removed", "",
         [](TProfile& p) {
             p.Write("S", "a", "1");
             p.Write("S", "b", "2");
             p.RemoveKeys("S", [](std::string_view key) { return key == "a"; });
         }},
        {"parsed", "[S]\na=1\n", [](TProfile& p) { p.Write("S", "b", "2"); }},
    };
    for (const Case& c : cases) {
        TProfile profile = TProfile::Parse(c.file);
        c.edit(profile);
        // The expected bytes are taken before the move, because the profile may be left empty by
        // it and is not used again.
        const std::string expected = profile.Serialize();
        EXPECT_EQ(std::move(profile).Serialize(), expected) << c.name;
    }
}

// A file is written as it is made, in pieces: lines are gathered up to a
// piece's size, and a line longer than that goes on its own.
TEST(ProfileTest, AFileWrittenInPiecesHasTheBytesOfTheWhole)
{
    nfo::test::TTempDir dir;
    TProfile profile = TProfile::Parse(std::string("; raw line kept\n[Raw]\nx=1\n"));
    // Lengths run from 0 to 49 and start over, so pieces have to break at varying places between
    // lines, and empty values occur too.
    for (int i = 0; i < 3000; ++i)
        profile.Write("S", "key" + std::to_string(i), std::string(static_cast<std::size_t>(i % 50), 'v'));
    profile.Write("S", "long", std::string(70000, 'L'));
    // A short line after the long one checks that gathering resumes and that order is kept.
    profile.Write("S", "after", "end");
    const std::string whole = profile.Serialize();
    // The size is worked out apart from the text and must agree with it exactly. It is an ASSERT
    // because comparing the pieces means little if the whole is already in doubt.
    ASSERT_EQ(whole.size(), profile.SerializedSize());

    std::string joined;
    std::size_t pieces = 0;
    profile.SerializeTo([&](std::string_view piece) {
        ++pieces;
        joined += piece;
    });
    EXPECT_EQ(joined, whole);
    EXPECT_GT(pieces, 3u);
    WriteProfileFile(profile, dir.Path("s.ini"));
    EXPECT_EQ(Slurp(dir.Path("s.ini")), whole);
}

TEST(ProfileTest, CopiesAndMovesKeepTheirOwnBytes)
{
    // Short enough for the string's own storage: a view into it would not
    // survive the move.
    TProfile original = TProfile::Parse(std::string("[S]\nk=v"));
    TProfile copy = original;
    // The copy is changed before the original is moved, so a copy that still shared text with its
    // source would show up in the reads from the moved profile.
    copy.Write("S", "k", "changed");
    TProfile moved = std::move(original);
    EXPECT_EQ(moved.Read("S", "k"), "v");
    EXPECT_EQ(copy.Read("S", "k"), "changed");
    EXPECT_EQ(moved.Serialize(), "[S]\r\nk=v\r\n");
}

TEST(IniFunctionsTest, WriteCreatesTheFileAndReadGivesEmptyForMissing)
{
    nfo::test::TTempDir dir;
    const std::string file = dir.Path("s.VRLP");
    // Reading a file that does not exist yet gives an empty value and raises no error.
    EXPECT_EQ(IniRead("Vorlane", "k", file), "");
    IniWrite("Vorlane", "k", "v", file);
    // The second write has to load what the first one stored and add to it. Its leading blank
    // forces quotes on disk, which the read at the end takes off again.
    IniWrite("Vorlane", "j", " w", file);
    EXPECT_EQ(Slurp(file), "[Vorlane]\r\nk=v\r\nj=\" w\"\r\n");
    EXPECT_EQ(IniRead("vorlane", "J", file), " w");
}

TEST(IniFunctionsTest, WriteFailureNamesTheFileAndKeepsTheOldOne)
{
    nfo::test::TTempDir dir;
    const std::string missingFolder = dir.Path("no/such/folder/s.VRLP");
    // Catching by hand lets the test look into the message, which must carry both the path and the
    // system's reason; EXPECT_THROW would check the type alone.
    try {
        IniWrite("Vorlane", "k", "v", missingFolder);
        FAIL() << "no error";
    } catch (const TFileError& e) {
        EXPECT_NE(std::string(e.what()).find(missingFolder), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
    EXPECT_THROW(IniWrite("Vorlane", "k", "v", dir.Path("")), TFileError); // the path is a folder
}

// Names equal without regard to ASCII case hash alike; any other difference,
// such as the 0x20 bit of "@" and "`", tells them apart.
TEST(ProfileTest, CaseBlindHashFoldsOnlyLetters)
{
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"Title-Text", "tITLE-tEXT", true}, {"k@", "K@", true},       {"@", "`", false},
        {"[", "{", false},                 {"]", "}", false},        {"^", "~", false},
        {"\\", "|", false},                {"\x01", "!", false},     {"\xC1", "\xE1", false},
        {"Key (1)", "Key (1", false},       {"a@@@@@@@@@", "a@@@@@@@@`", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(NoCaseHash(c.a) == NoCaseHash(c.b), c.same) << c.a << " " << c.b;
    }
}

namespace {

std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// 2^bits keys that a hash folding every 0x20 bit would give one value.
std::vector<std::string> KeysDifferingOnlyOutsideLetters(int bits)
{
    std::vector<std::string> keys(std::size_t{1} << bits, "k");
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (int bit = 0; bit < bits; ++bit)
            keys[i] += (i >> bit & 1) ? '`' : '@';
    return keys;
}

// 2^pairs keys whose FNV-1a over the folded bytes, unseeded as the index once
// hashed them, agrees in its low 24 bits, so that an index of up to 2^24 slots
// taking them from those bits puts them all in one. The low bits of a product
// depend only on the low bits of its factors: two blocks that bring a state to
// the same low bits leave them the same whatever follows, and a key is a
// choice of one of two such blocks at each of `pairs` places.
std::vector<std::string> KeysCollidingUnderUnseededFnv(int pairs)
{
    auto fnv = [](std::uint64_t h, std::string_view bytes) {
        for (const char c : bytes)
            h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 0x100000001B3ull;
        return h;
    };
    constexpr std::string_view Alphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
    constexpr std::uint64_t LowBits = (1u << 24) - 1;
    std::uint64_t state = fnv(0xCBF29CE484222325ull, "k");
    std::vector<std::pair<std::string, std::string>> blocks;
    while (blocks.size() < static_cast<std::size_t>(pairs)) {
        std::unordered_map<std::uint64_t, std::string> seen;
        for (std::size_t n = 0;; ++n) {
            std::string block;
            for (std::size_t v = n, i = 0; i < 4; ++i, v /= Alphabet.size())
                block += Alphabet[v % Alphabet.size()];
            const auto [other, added] = seen.emplace(fnv(state, block) & LowBits, block);
            if (!added) {
                blocks.emplace_back(other->second, block);
                state = fnv(state, block);
                break;
            }
        }
    }
    std::vector<std::string> keys(std::size_t{1} << pairs, "k");
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t b = 0; b < blocks.size(); ++b)
            keys[i] += (i >> b & 1) ? blocks[b].second : blocks[b].first;
    return keys;
}

} // namespace

// Keys a file could aim at one slot of an index with a hash known in advance:
// saved over one by one, each written in capitals so that the hash must fold
// as the comparison does, every key keeps its one line and the index reads a
// few slots per look-up, not a share of all the keys.
TEST(ProfileTest, KeysAimedAtOneSlotAreSavedOverInBoundedWork)
{
    struct Case {
        const char* name;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"differing only outside letters", KeysDifferingOnlyOutsideLetters(14)},
        {"colliding under unseeded FNV-1a", KeysCollidingUnderUnseededFnv(14)},
    };
    for (const Case& c : cases) {
        std::string file = "[S]\r\n";
        std::string expected = file;
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            file += c.keys[i] + "=old\r\n";
            expected += UpperAscii(c.keys[i]) + "=" + std::to_string(i) + "\r\n";
        }
        TProfile profile = TProfile::Parse(std::move(file));
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            profile.Write("S", UpperAscii(c.keys[i]), std::to_string(i));
        EXPECT_EQ(profile.Serialize(), expected) << c.name;
        const TProfile::TIndexWork work = profile.IndexWork();
        EXPECT_GE(work.Steps, 2 * c.keys.size()) << c.name; // indexed, then looked up
        EXPECT_LE(work.Slots, 4 * work.Steps) << c.name;
    }
}

// A reservation changes no byte, and an index grown on the way, or sized once,
// finds each key again, whatever its case.
TEST(ProfileTest, AKeyIndexReservedOrGrownFindsEveryKey)
{
    constexpr std::size_t Count = 3000;
    std::string expected = "[S]\r\n";
    for (std::size_t i = 0; i < Count; ++i)
        expected += "KEY" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    for (const std::size_t reserved : {std::size_t{0}, std::size_t{1}, Count, 10 * Count}) {
        TProfile profile;
        profile.Reserve("S", reserved); // no section yet: left to the first write
        EXPECT_FALSE(profile.HasSection("S"));
        profile.Write("S", "key0", "first");
        profile.Reserve("S", reserved);
        for (std::size_t i = 0; i < Count; ++i)
            profile.Write("S", "key" + std::to_string(i), "old");
        for (std::size_t i = 0; i < Count; ++i)
            profile.Write("S", "KEY" + std::to_string(i), std::to_string(i));
        EXPECT_EQ(profile.Serialize(), expected) << reserved;
    }
}

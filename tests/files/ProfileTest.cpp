#include "FileIo.h"
#include "Profile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace nfo;
using nfo::test::Slurp;
using nfo::test::Spit;

TEST(Profile, ReadsTheWayProfileFunctionsDo)
{
    const TProfile profile = TProfile::Parse("; a comment\r\n"
                                             "[Other]\r\nKey=other\r\n"
                                             "[ vorLANE ]\nKey = first \rkey=second\n"
                                             "Quoted=\"  padded  \"\r\nSingle='x'\r\nHalf=\"x\r\nMixed=\"x'\r\n"
                                             "Tab=\tv\t\r\nEmpty=\r\n"
                                             "[Vorlane]\r\nLater=not read\r\n");
    struct Case {
        std::string key, value;
    };
    const Case cases[] = {
        {"key", "first"}, {"KEY", "first"},      {"Quoted", "  padded  "}, {"Single", "x"}, {"Half", "\"x"},
        {"Mixed", "\"x'"}, {"Tab", "v"},         {"Empty", ""},           {"Later", ""},    {"Missing", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile.Read("Vorlane", c.key), c.value) << c.key;
    EXPECT_EQ(profile.Read("other", "key"), "other");
    EXPECT_EQ(profile.Read("Nowhere", "Key"), "");
}

TEST(Profile, ReadCutsLongValuesTo254Bytes)
{
    const TProfile profile = TProfile::Parse("[S]\r\nK=" + std::string(300, 'x') + "\r\n");
    EXPECT_EQ(profile.Read("S", "K"), std::string(254, 'x'));
    EXPECT_EQ(profile.Find("S", "K")->size(), 300u);
}

TEST(Profile, WriteReplacesInPlaceAndAddsAtTheEndOfTheSection)
{
    TProfile profile = TProfile::Parse("[A]\nx=1\n\n[Vorlane]\nk=old\nz=2\n\n[B]\ny=3");
    profile.Write("VORLANE", "K", "new");
    profile.Write("Vorlane", "added", "v");
    profile.Write("C", "c", "4");
    EXPECT_EQ(profile.Serialize(), "[A]\r\nx=1\r\n\r\n[Vorlane]\r\nK=new\r\nz=2\r\nadded=v\r\n\r\n[B]\r\ny=3\r\n"
                                   "[C]\r\nc=4\r\n");
}

TEST(Profile, ValuesAReaderWouldChangeAreQuoted)
{
    const std::string values[] = {"  indented", "trailing ", "\"quoted\"", "'single'", "\"", "'", "a\"b",
                                  "\tx",        "",          "plain"};
    TProfile profile;
    for (const std::string& value : values) {
        profile.Write("S", "K", value);
        EXPECT_EQ(TProfile::Parse(profile.Serialize()).Read("S", "K"), value) << profile.Serialize();
    }
    profile.Write("S", "K", "plain");
    EXPECT_EQ(profile.Serialize(), "[S]\r\nK=plain\r\n");
}

TEST(Profile, RemoveKeysKeepsOtherEntriesAndLetsNewKeysFollowTheLastOne)
{
    TProfile profile = TProfile::Parse("[S]\r\na=1\r\ndrop1=x\r\nb=2\r\ndrop2=y\r\n\r\n[T]\r\ndrop3=z\r\n");
    profile.RemoveKeys("s", [](std::string_view key) { return key.starts_with("drop"); });
    profile.Write("S", "c", "3");
    EXPECT_EQ(profile.Serialize(), "[S]\r\na=1\r\nb=2\r\nc=3\r\n\r\n[T]\r\ndrop3=z\r\n");
}

TEST(IniFunctions, WriteCreatesTheFileAndReadGivesEmptyForMissing)
{
    nfo::test::TTempDir dir;
    const std::string file = dir.Path("s.VRLP");
    EXPECT_EQ(IniRead("Vorlane", "k", file), "");
    IniWrite("Vorlane", "k", "v", file);
    IniWrite("Vorlane", "j", " w", file);
    EXPECT_EQ(Slurp(file), "[Vorlane]\r\nk=v\r\nj=\" w\"\r\n");
    EXPECT_EQ(IniRead("vorlane", "J", file), " w");
}

TEST(IniFunctions, WriteFailureNamesTheFileAndKeepsTheOldOne)
{
    nfo::test::TTempDir dir;
    const std::string missingFolder = dir.Path("no/such/folder/s.VRLP");
    try {
        IniWrite("Vorlane", "k", "v", missingFolder);
        FAIL() << "no error";
    } catch (const TFileError& e) {
        EXPECT_NE(std::string(e.what()).find(missingFolder), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
    EXPECT_THROW(IniWrite("Vorlane", "k", "v", dir.Path("")), TFileError); // the path is a folder
}

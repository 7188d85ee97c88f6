#include "files/FileIo.h"
#include "files/InputLimits.h"
#include "files/Profile.h"
#include "files/SettingsFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Writes at the 64 MiB a reader of settings files takes: slow runs.

using namespace nfo;
using nfo::test::Slurp;

// What is written must read again: a file over the readers' limit is refused
// before anything is written, one at the limit is written.
TEST(IniFunctionsTest, WriteRefusesAFileLargerThanAReaderTakes)
{
    nfo::test::TTempDir dir;
    const std::string file = dir.Path("s.VRLP");
    IniWrite("Vorlane", "k", "small", file);
    const std::string before = Slurp(file);
    const std::size_t around = std::string_view("[Vorlane]\r\nk=\r\n").size();
    try {
        IniWrite("Vorlane", "k", std::string(SettingsFileLimit.Bytes - around + 1, 'x'), file);
        ADD_FAILURE() << "written";
    } catch (const TFileError& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nothing was written"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Slurp(file), before);

    IniWrite("Vorlane", "k", std::string(SettingsFileLimit.Bytes - around, 'x'), file);
    EXPECT_EQ(std::filesystem::file_size(file), SettingsFileLimit.Bytes);
    EXPECT_EQ(IniRead("Vorlane", "k", file), std::string(ProfileValueLimit, 'x'));
}


TEST(SettingsFileTest, ARecordTooLargeToReadAgainIsNotSaved)
{
    nfo::test::TTempDir dir;
    TNfoProject project;
    WriteSettingsFile(project, dir.Path("s.VRLP"));
    const std::string before = Slurp(dir.Path("s.VRLP"));
    project.InstallText = std::string(SettingsFileLimit.Bytes, 'x');
    EXPECT_THROW(WriteSettingsFile(project, dir.Path("s.VRLP")), TFileError);
    EXPECT_THROW(WriteSettingsFile(project, dir.Path("new.VRLP")), TFileError);
    EXPECT_EQ(Slurp(dir.Path("s.VRLP")), before);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("new.VRLP")));
}


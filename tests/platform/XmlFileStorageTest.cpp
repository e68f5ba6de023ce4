#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <filesystem>

#include "platform/XmlFileStorage.h"
#include "support/TestTools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace rova {
namespace {

const std::string Written =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
    "<Configuration>\r\n"
    "  <RovaRecorder>\r\n"
    "    <cbHerz_ItemIndex>1</cbHerz_ItemIndex>\r\n"
    "  </RovaRecorder>\r\n"
    "</Configuration>\r\n";

TEST(XmlFileStorage, ReadsOnFirstUseAndWritesWhenDestroyed) {
    test::TempDir dir;
    const std::string path = dir.File("new folder/RecConfig.xml");
    {
        TXmlFileStorage storage(path);
        EXPECT_EQ(storage.Document().Value("RovaRecorder", "cbHerz_ItemIndex"), std::nullopt);
        storage.Document().SetValue("RovaRecorder", "cbHerz_ItemIndex", "1");
        EXPECT_FALSE(std::filesystem::exists(path)) << "written once, at the end";
    }
    EXPECT_EQ(test::ReadFileBytes(path), Written);
    EXPECT_EQ(QDir(QString::fromStdString(dir.File("new folder"))).entryList(QDir::Files),
              QStringList{"RecConfig.xml"})
        << "no temporary file is left behind";
    {
        TXmlFileStorage storage(path);
        EXPECT_EQ(storage.Document().Value("RovaRecorder", "cbHerz_ItemIndex"), "1");
    }
}

TEST(XmlFileStorage, ReplacesTheFileInOneStepKeepingItsRights) {
    test::TempDir dir;
    const std::string path = dir.File("RecConfig.xml");
    test::WriteFileBytes(path, Written);
    chmod(path.c_str(), 0640);
    struct stat before {};
    stat(path.c_str(), &before);
    {
        TXmlFileStorage storage(path);
        storage.Document().SetValue("RovaRecorder", "cbHerz_ItemIndex", "2");
    }
    struct stat after {};
    stat(path.c_str(), &after);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file renamed over the old one, not rewritten in place";
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    EXPECT_NE(test::ReadFileBytes(path).find("<cbHerz_ItemIndex>2</cbHerz_ItemIndex>"), std::string::npos);
}

TEST(XmlFileStorage, AReadOnlyFileIsNeverWritten) {
    test::TempDir dir;
    const std::string path = dir.File("RecConfig.xml");
    test::WriteFileBytes(path, Written);
    chmod(path.c_str(), 0444);
    {
        TXmlFileStorage storage(path);
        storage.Document().SetValue("RovaRecorder", "cbHerz_ItemIndex", "5");
        storage.WriteFile();
    }
    EXPECT_EQ(test::ReadFileBytes(path), Written);
}

TEST(XmlFileStorage, AnUnreadableFileIsReportedOnceAndReplaced) {
    test::TempDir dir;
    const std::string path = dir.File("RecConfig.xml");
    test::WriteFileBytes(path, "<Configuration><RovaRecorder>");
    {
        TXmlFileStorage storage(path);
        EXPECT_THROW(storage.Document(), EXmlSettingsError);
        EXPECT_EQ(storage.Document().Serialize(), TXmlSettingsDocument().Serialize());
        storage.Document().SetValue("RovaRecorder", "cbHerz_ItemIndex", "1");
    }
    EXPECT_EQ(test::ReadFileBytes(path), Written);
}

TEST(XmlFileStorage, WritingIntoAMissingPlaceFailsWithAReason) {
    test::TempDir dir;
    test::WriteFileBytes(dir.File("file"), "");
    TXmlFileStorage storage(dir.File("file/RecConfig.xml"));
    try {
        storage.WriteFile();
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find("kann nicht geschrieben werden"), std::string::npos)
            << error.what();
    }
}

// The fuzz target on its seeds (a compiler without libFuzzer runs them through this plain driver).
TEST(SettingsReaderFuzzTarget, RunsItsSeedCorpus) {
    const std::filesystem::path corpus =
        std::filesystem::path(std::getenv("ROVA_SOURCE_DIR")) / "fuzz/settings/corpus";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string bytes = test::ReadFileBytes(entry.path().string());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}

}  // namespace
}  // namespace rova

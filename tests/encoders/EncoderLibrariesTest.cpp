#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EncoderTestSupport.h"
#include "audio/ACS_Flac.h"
#include "audio/ACS_LAME.h"
#include "audio/ACS_Opus.h"
#include "audio/ACS_Vorbis.h"
#include "audio/VorbisLibraries.h"
#include "platform/DynamicLibrary.h"
#include "support/GeneratorSource.h"
#include "support/TestTools.h"

using namespace rova;
using namespace rova::test;

namespace {

// Where the system loader finds a library, so a test folder can offer it by a link.
std::string SystemPath(const std::string& fileName) {
    void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return {};
    link_map* map = nullptr;
    dlinfo(handle, RTLD_DI_LINKMAP, &map);
    const std::string path = map ? map->l_name : "";
    dlclose(handle);
    return path;
}

// The loader sees only the libraries linked into a fresh folder, and no system path.
class HiddenLibraries {
public:
    explicit HiddenLibraries(const std::vector<std::string>& offered) {
        for (const std::string& name : offered) {
            const std::string target = SystemPath(name);
            EXPECT_FALSE(target.empty()) << name;
            std::filesystem::create_symlink(target, FDir.File(name));
        }
        UnloadVorbisLibraries();
        DynamicLibrary::SetSearchOverride({FDir.Path()}, false);
    }
    ~HiddenLibraries() {
        DynamicLibrary::ClearSearchOverride();
        UnloadVorbisLibraries();
    }

private:
    TempDir FDir;
};

std::string ConstructionError(const std::function<void()>& construct) {
    try {
        construct();
    } catch (const EACSException& e) {
        return e.what();
    }
    return {};
}

}  // namespace

TEST(EncoderLibraries, MissingLameFailsConstructionUntilItIsThere) {
    {
        HiddenLibraries hidden({});
        EXPECT_EQ(ConstructionError([] { TMP3Out sink; }), "libmp3lame.so.0 library could not be loaded.");
    }
    // Found again once it can be loaded: the failed attempt left no reference behind.
    EXPECT_EQ(ConstructionError([] { TMP3Out sink; }), "");
}

TEST(EncoderLibraries, LameStaysLoadedWhileAnyMp3SinkExists) {
    auto first = std::make_unique<TMP3Out>();
    HiddenLibraries hidden({});
    // Loaded by the first sink: a second one needs no search.
    auto second = std::make_unique<TMP3Out>();
    first.reset();
    EXPECT_EQ(ConstructionError([] { TMP3Out third; }), "");
    second.reset();
    // The last sink released the library; the next one searches again and finds nothing.
    EXPECT_EQ(ConstructionError([] { TMP3Out fourth; }), "libmp3lame.so.0 library could not be loaded.");
}

TEST(EncoderLibraries, MissingVorbisLibrariesAreReportedInTheirOrder) {
    const std::vector<std::string> order{"libogg.so.0", "libvorbis.so.0", "libvorbisfile.so.3",
                                         "libvorbisenc.so.2"};
    for (size_t offered = 0; offered < order.size(); ++offered) {
        HiddenLibraries hidden(std::vector<std::string>(order.begin(), order.begin() + offered));
        EXPECT_EQ(ConstructionError([] { TVorbisOut sink; }),
                  order[offered] + " library could not be loaded.");
    }
    HiddenLibraries hidden(order);
    EXPECT_EQ(ConstructionError([] { TVorbisOut sink; }), "");
}

// libFLAC and libopusenc are opened by the first file of their format: without the library that
// file fails, in German and without leaving a file behind, and a later one is written once the
// library can be found.
TEST(EncoderLibraries, AMissingFlacOrOpusLibraryFailsTheFileUntilItIsThere) {
    struct Case {
        std::function<TACSFileOut*(TComponent*)> create;
        std::string file;
        std::string message;
    };
    const std::vector<Case> cases{
        {[](TComponent* owner) { return new TFlacOut(owner); }, "out.flac",
         "FLAC-Dateien lassen sich nicht schreiben: die Bibliothek libFLAC.so.12 fehlt oder lässt sich nicht laden."},
        {[](TComponent* owner) { return new TOpusOut(owner); }, "out.opus",
         "Opus-Dateien lassen sich nicht schreiben: die Bibliothek libopusenc.so.0 fehlt oder lässt sich nicht "
         "laden."}};
    for (const Case& c : cases) {
        TempDir dir;
        TComponent owner;
        auto* source = new TGeneratorSource(&owner);
        TACSFileOut* sink = c.create(&owner);
        sink->SetInput(source);
        sink->SetFileName(dir.File(c.file));
        {
            HiddenLibraries hidden({});
            EXPECT_EQ(RunSinkToEnd(*sink).FailureMessage, c.message);
            EXPECT_FALSE(std::filesystem::exists(dir.File(c.file))) << c.file;
        }
        const SinkRunResult written = RunSinkToEnd(*sink);
        EXPECT_EQ(written.Failures, 0) << written.FailureMessage;
        EXPECT_NEAR(Probe(dir.File(c.file)).Duration, 1.0, 0.01) << c.file;
    }
}

// Input lines and the level channel against the scripted BASS double, on the real main window.
#include <gtest/gtest.h>

#include <QSignalBlocker>

#include "BassWindowFixture.h"
#include "bass/Bass_Dynamic.h"

namespace rova::bass {
namespace {

using Calls = std::vector<std::string>;

class RecordInputsTest : public BassWindowTest {
protected:
    RecordInputsTest() {
        // The device list as state only: choosing a device would set BASS up already.
        const QSignalBlocker quiet(Form1.CDevices);
        Form1.CDevices->addItems({QStringLiteral("Karte A"), QStringLiteral("Karte B")});
        Form1.CDevices->setCurrentIndex(1);
    }
};

struct LineCase {
    std::vector<DWORD> states;
    int selected;
};

class InputLineListing : public RecordInputsTest, public testing::WithParamInterface<LineCase> {};

TEST_P(InputLineListing, LastSwitchedOnLineIsSelected) {
    const char* names[] = {"Mikrofon", "Line-In", "Stereomix", "CD"};
    for (size_t i = 0; i < GetParam().states.size(); ++i) double_->AddInput(names[i], GetParam().states[i]);
    InitAufnahme(controls);

    ASSERT_EQ(Form1.cbRecordSource->count(), static_cast<int>(GetParam().states.size()));
    EXPECT_EQ(Form1.cbRecordSource->itemText(0), "Mikrofon");
    EXPECT_EQ(Form1.cbRecordSource->currentIndex(), GetParam().selected);
    EXPECT_TRUE(Form1.RecordModuleReady());
    EXPECT_EQ(Form1.CDevices->toolTip(), QStringLiteral("Soundkarte / Treiber:\r\nKarte B"));
    const Calls calls = double_->Calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + 4),
              (Calls{"BASS_RecordFree", "BASS_Free", "BASS_RecordInit 1", "BASS_Init 0 44100 0 0"}));
    EXPECT_TRUE(messages.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, InputLineListing,
                         testing::Values(LineCase{{BASS_INPUT_OFF | 50, 60, 70}, 2},
                                         LineCase{{BASS_INPUT_OFF, BASS_INPUT_OFF | 3}, -1},
                                         LineCase{{80, BASS_INPUT_OFF, BASS_INPUT_OFF}, 0}));

struct ErrorCase {
    const char* failing;  // BASS_RecordInit or BASS_Init
    int code;
    const char* message;  // empty: none
};

class InitErrors : public RecordInputsTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(InitErrors, EachCodeGetsItsMessageAndBassIsReleased) {
    Form1.cbRecordSource->addItem(QStringLiteral("alte Leitung"));
    {
        // Only the box's state: no record test is started.
        const QSignalBlocker quiet(Form1.cbRecordTest);
        Form1.cbRecordTest->setChecked(true);
    }
    *controls.RecordModuleReady = true;
    double_->Script(GetParam().failing, 0, GetParam().code);
    InitAufnahme(controls);

    EXPECT_EQ(messages.Texts(),
              *GetParam().message ? QStringList{QString::fromUtf8(GetParam().message)} : QStringList{});
    for (const auto& shown : messages.Shown()) EXPECT_EQ(shown.kind, MessageKind::Warning);
    // Unchecking the record test (code 23) runs its handler, which stops the level channel.
    Calls calls;
    for (const auto& call : double_->Calls())
        if (call.rfind("BASS_ChannelStop", 0) != 0) calls.push_back(call);
    EXPECT_EQ(Calls(calls.end() - 3, calls.end()),
              (Calls{"BASS_ErrorGetCode", "BASS_RecordFree", "BASS_Free"}));
    EXPECT_FALSE(Form1.RecordModuleReady());
    EXPECT_EQ(Form1.cbRecordSource->count(), 1);  // the old list stays
    EXPECT_EQ(Form1.cbRecordTest->isChecked(), GetParam().code != 23);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, InitErrors,
    testing::Values(
        ErrorCase{"BASS_RecordInit", 3,
                  "Für diese Auswahl ist kein Treiber vorhanden!\r\nGerät: Karte B\r\nMögliche Ursachen "
                  "können falsche oder fehlerhaft installierte Treiber sein!"},
        ErrorCase{"BASS_Init", 14,
                  "Eine bereits geöffnete Aufnahmspur reagiert nicht!\r\nBitte beenden und starten Sie "
                  "den Rova Recorder neu!"},
        ErrorCase{"BASS_RecordInit", 23, "Diese Auswahl unterstützt kein DirectSound!"},
        ErrorCase{"BASS_RecordInit", 39, "DirectX Error!\r\nDirectX 7 oder höher wird benötigt."},
        ErrorCase{"BASS_Init", 5, ""}),
    // Stable names: ctest finds each case again in a new process.
    [](const testing::TestParamInfo<ErrorCase>& test) { return "Code" + std::to_string(test.param.code); });

struct FallbackCase {
    std::vector<int> failing;  // devices whose set-up fails for want of a driver
    int chosen;
    QStringList messages;
};

class FirstWorkingDevice : public RecordInputsTest, public testing::WithParamInterface<FallbackCase> {};

TEST_P(FirstWorkingDevice, IsChosenAndOnlyNoneWorkingIsTold) {
    {
        const QSignalBlocker quiet(Form1.CDevices);
        Form1.CDevices->addItem(QStringLiteral("Karte C"));
        Form1.CDevices->setCurrentIndex(0);
    }
    for (const int device : GetParam().failing)
        double_->Script(("BASS_RecordInit " + std::to_string(device)).c_str(), 0, BASS_ERROR_DRIVER);
    InitFirstWorkingAufnahme(controls);

    EXPECT_EQ(Form1.CDevices->currentIndex(), GetParam().chosen);
    EXPECT_EQ(Form1.RecordModuleReady(), GetParam().messages.isEmpty());
    EXPECT_EQ(messages.Texts(), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, FirstWorkingDevice,
    testing::Values(FallbackCase{{}, 0, {}}, FallbackCase{{0, 1}, 2, {}},
                    FallbackCase{{0, 1, 2}, 0,
                                 {QStringLiteral("Für diese Auswahl ist kein Treiber vorhanden!\r\nGerät: Karte A\r\n"
                                                 "Mögliche Ursachen können falsche oder fehlerhaft installierte "
                                                 "Treiber sein!")}}),
    [](const testing::TestParamInfo<FallbackCase>& test) { return "Case" + std::to_string(test.index); });

TEST_F(RecordInputsTest, NoDirectSoundMarksTheDeviceHint) {
    double_->Script("BASS_RecordInit", 0, 23);
    InitAufnahme(controls);
    EXPECT_EQ(Form1.CDevices->toolTip(),
              QStringLiteral("Soundkarte / Treiber:\r\nKarte B\r\nunterstützt kein DirectSound!"));
}

TEST_F(RecordInputsTest, SelectingALineSwitchesAllOffAndThatOneOn) {
    Form1.cbRecordSource->addItems({"Mikrofon", "Line-In", "Stereomix", "CD"});
    Form1.cbRecordSource->setCurrentIndex(2);
    TakeCalls();
    for (const char* name : {"Mikrofon", "Line-In", "Stereomix", "CD"})
        double_->AddInput(name, BASS_INPUT_OFF | 33);

    SelectRecordSource(controls);

    EXPECT_EQ(
        double_->CallsOf("BASS_RecordSetInput"),
        (Calls{"BASS_RecordSetInput 0 65536", "BASS_RecordSetInput 1 65536", "BASS_RecordSetInput 2 65536",
               "BASS_RecordSetInput 3 65536", "BASS_RecordSetInput 4 65536", "BASS_RecordSetInput 2 131072",
               // the slider moved to the line's level, and its change handler sets that level
               "BASS_RecordSetInput 2 262177"}));
    EXPECT_EQ(Form1.tbRecordVolume->value(), 33);
    EXPECT_EQ(Form1.cbRecordSource->toolTip(), QStringLiteral("Aufnahmequelle:\r\nStereomix"));
}

TEST_F(RecordInputsTest, SliderLevelGoesToTheSelectedLine) {
    Form1.cbRecordSource->addItems({"Mikrofon", "Line-In"});
    Form1.cbRecordSource->setCurrentIndex(1);
    Form1.tbRecordVolume->setValue(57);
    TakeCalls();
    RecSourceVolumeChange(controls);
    EXPECT_EQ(double_->CallsOf("BASS_RecordSetInput"), Calls{"BASS_RecordSetInput 1 262201"});  // 0x40039
}

TEST_F(RecordInputsTest, LevelSliderFollowsTheLineAndIgnoresAFailedQuery) {
    double_->AddInput("Mikrofon", BASS_INPUT_OFF | 71);
    Form1.cbRecordSource->addItem("Mikrofon");
    Form1.cbRecordSource->setCurrentIndex(0);
    ReadRecordVolume(controls);
    EXPECT_EQ(Form1.tbRecordVolume->value(), 71);

    Form1.cbRecordSource->setCurrentIndex(-1);
    ReadRecordVolume(controls);
    EXPECT_EQ(Form1.tbRecordVolume->value(), 71);
}

TEST_F(RecordInputsTest, FreeingReleasesRecordingAndOutput) {
    *controls.RecordModuleReady = true;
    FreeRecordModule();
    EXPECT_EQ(TakeCalls(), (Calls{"BASS_RecordFree", "BASS_Free"}));
    EXPECT_TRUE(Form1.RecordModuleReady());
}

TEST_F(RecordInputsTest, WithoutTheLibraryTheGuardedRoutinesReport) {
    UnloadAllLibraries(controls);
    InitAufnahme(controls);
    FreeRecordModule();
    EXPECT_EQ(messages.Texts(),
              (QStringList{"Bass function not loaded : BASS_RecordFree\r\nError: InitAufnahme!",
                           "Bass function not loaded : BASS_RecordFree\r\nError: FreeRecordModule!"}));
}

}  // namespace
}  // namespace rova::bass

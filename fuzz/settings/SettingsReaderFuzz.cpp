// Any bytes as the settings file RecConfig.xml: read, written, and read again; the second reading
// must write the same bytes (nothing read is lost or changed on the way). The values go through
// the readers of every kind.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/LegacyPasswordText.h"
#include "platform/XmlSettingsDocument.h"
#include "platform/XmlSettingsValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const QString text = QString::fromLatin1(bytes);
    rova::IntegerOfText(text);
    rova::BooleanOfText(text);
    rova::FloatOfText(text);
    rova::UnscrambleLegacyPassword(text);

    std::optional<rova::TXmlSettingsDocument> document;
    try {
        document = rova::TXmlSettingsDocument::Parse(bytes);
    } catch (const rova::EXmlSettingsError&) {
        return 0;
    }
    const std::string written = document->Serialize();
    try {
        if (rova::TXmlSettingsDocument::Parse(written).Serialize() != written) __builtin_trap();
    } catch (const rova::EXmlSettingsError&) {
        __builtin_trap();
    }

    // A value set into what was read reads back unchanged.
    const QString value = QString::fromLatin1(bytes.substr(0, 64)) + QChar(0x416) + QStringLiteral("<&");
    document->SetValue("RovaRecorder", QStringLiteral("NormPos(1024x768)"), value);
    const auto back =
        rova::TXmlSettingsDocument::Parse(document->Serialize()).Value("RovaRecorder", "NormPos_1024x768_");
    if (!back || *back != value) __builtin_trap();
    return 0;
}

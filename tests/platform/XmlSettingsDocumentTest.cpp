#include <gtest/gtest.h>

#include "platform/XmlSettingsDocument.h"

namespace rova {
namespace {

const std::string Declaration = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";

TEST(XmlSettingsDocument, WritesTheFileLayout) {
    TXmlSettingsDocument document;
    document.SetValue("RovaRecorder\\", "FormVersion", "0");
    document.SetValue("RovaRecorder\\", "NormPos(1024x768)", "10,20,770,580");
    document.SetValue("RovaRecorder\\", "txtProxyServer_Text", "");
    document.SetValue("RovaRecorder\\", "txtSaveFile_Text", QString::fromUtf8("/home/jürgen/Aufnahmen"));
    EXPECT_EQ(document.Serialize(),
              Declaration +
                  "<Configuration>\r\n"
                  "  <RovaRecorder>\r\n"
                  "    <FormVersion>0</FormVersion>\r\n"
                  "    <NormPos_1024x768_>10,20,770,580</NormPos_1024x768_>\r\n"
                  "    <txtProxyServer_Text/>\r\n"
                  "    <txtSaveFile_Text>/home/j\xFCrgen/Aufnahmen</txtSaveFile_Text>\r\n"
                  "  </RovaRecorder>\r\n"
                  "</Configuration>\r\n");
    EXPECT_EQ(TXmlSettingsDocument().Serialize(), Declaration + "<Configuration/>\r\n");
}

TEST(XmlSettingsDocument, KeepsWhatItReadsAndAppendsNewValues) {
    // Another resolution's elements, a declaration of its own, an order of its own, LF line ends,
    // other indentation and an element of another program's section.
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
        "<Configuration>\n"
        "<RovaRecorder>\n"
        "\t<NormPos_1280x1024_>5,6,7,8</NormPos_1280x1024_>\n"
        "\t<cbHerz_ItemIndex>2</cbHerz_ItemIndex>\n"
        "\t<txtSaveFile_Text>C:\\Musik\\\xC4rzte</txtSaveFile_Text>\n"
        "\t<txtProxyUserName_Text></txtProxyUserName_Text>\n"
        "</RovaRecorder>\n"
        "<Other><Deep><Value> a b </Value></Deep></Other>\n"
        "</Configuration>\n";
    TXmlSettingsDocument document = TXmlSettingsDocument::Parse(file);
    EXPECT_EQ(document.Value("RovaRecorder", "txtSaveFile_Text"), QString::fromUtf8("C:\\Musik\\Ärzte"));
    EXPECT_EQ(document.Value("RovaRecorder", "txtProxyUserName_Text"), QString());
    EXPECT_EQ(document.Value("Other/Deep", "Value"), " a b ");
    EXPECT_EQ(document.Value("RovaRecorder", "Missing"), std::nullopt);
    EXPECT_EQ(document.Value("Missing", "cbHerz_ItemIndex"), std::nullopt);
    EXPECT_EQ(document.Value("", "RovaRecorder"), std::nullopt) << "an element with children holds no value";

    document.SetValue("RovaRecorder", "cbHerz_ItemIndex", "3");
    document.SetValue("RovaRecorder", "NormPos(1024x768)", "1,2,3,4");
    document.SetValue("RovaRecorder", "NormPos", "1,2,3,4");
    EXPECT_EQ(document.Serialize(),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
              "<Configuration>\r\n"
              "  <RovaRecorder>\r\n"
              "    <NormPos_1280x1024_>5,6,7,8</NormPos_1280x1024_>\r\n"
              "    <cbHerz_ItemIndex>3</cbHerz_ItemIndex>\r\n"
              "    <txtSaveFile_Text>C:\\Musik\\\xC4rzte</txtSaveFile_Text>\r\n"
              "    <txtProxyUserName_Text/>\r\n"
              "    <NormPos_1024x768_>1,2,3,4</NormPos_1024x768_>\r\n"
              "    <NormPos>1,2,3,4</NormPos>\r\n"
              "  </RovaRecorder>\r\n"
              "  <Other>\r\n"
              "    <Deep>\r\n"
              "      <Value> a b </Value>\r\n"
              "    </Deep>\r\n"
              "  </Other>\r\n"
              "</Configuration>\r\n");

    document.RemoveValue("RovaRecorder", "cbHerz_ItemIndex");
    document.RemoveValue("Missing", "cbHerz_ItemIndex");
    EXPECT_EQ(document.Value("RovaRecorder", "cbHerz_ItemIndex"), std::nullopt);
}

TEST(XmlSettingsDocument, TextBeyondLatin1AndMarkupCharactersComeBack) {
    struct Case {
        QString value;
        std::string written;
    };
    const Case cases[] = {
        {QString::fromUtf8("/home/иван/Запись"),
         "/home/&#1080;&#1074;&#1072;&#1085;/&#1047;&#1072;&#1087;&#1080;&#1089;&#1100;"},
        {QString::fromUtf8("/録音/ä"), "/&#37682;&#38899;/\xE4"},
        {QString::fromUtf8("🎵"), "&#127925;"},
        {"proxy<1>&co", "proxy&lt;1>&amp;co"},
        {"&amp;", "&amp;amp;"},
        {"a\tb c\r\nd", "a\tb c\r\nd"},
    };
    for (const Case& c : cases) {
        TXmlSettingsDocument document;
        document.SetValue("RovaRecorder", "txtProxyServer_Text", c.value);
        const std::string bytes = document.Serialize();
        EXPECT_NE(bytes.find("<txtProxyServer_Text>" + c.written + "</txtProxyServer_Text>"),
                  std::string::npos)
            << bytes;
        EXPECT_EQ(TXmlSettingsDocument::Parse(bytes).Value("RovaRecorder", "txtProxyServer_Text"), c.value)
            << c.written;
    }
}

TEST(XmlSettingsDocument, ReadsReferencesAndKeepsAStrayAmpersand) {
    struct Case {
        std::string text;
        QString value;
    };
    const Case cases[] = {
        {"R&B", "R&B"},            // written unescaped by earlier versions
        {"a & b; c", "a & b; c"},  // no reference: taken as it stands
        {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
        {"&#65;&#x42;&#X43;", "AB&#X43;"},
        {"&#0;&#xD800;&#x110000;&#;", "&#0;&#xD800;&#x110000;&#;"},
        {"&unknown;", "&unknown;"},
        {"<![CDATA[<&amp;>]]>", "<&amp;>"},
        {"a<!-- note -->b", "ab"},
    };
    for (const Case& c : cases) {
        const std::string file = "<Configuration><R><V>" + c.text + "</V></R></Configuration>";
        EXPECT_EQ(TXmlSettingsDocument::Parse(file).Value("R", "V"), c.value) << c.text;
    }
}

TEST(XmlSettingsDocument, ElementNamesFromKeys) {
    EXPECT_EQ(XmlElementName("NormPos(1024x768)"), "NormPos_1024x768_");
    EXPECT_EQ(XmlElementName("cbBitRate.ItemIndex"), "cbBitRate.ItemIndex");
    EXPECT_EQ(XmlElementName("a-b:c_d.9"), "a-b:c_d.9");
    EXPECT_EQ(XmlElementName(QString::fromUtf8("Größe/Wert")), "Gr__e_Wert");
    for (const QString& key : {QString(" a"), QString("a\tb"), QString(QChar(0x85)), QString()})
        EXPECT_THROW(XmlElementName(key), EXmlSettingsError) << key.toStdString();
}

TEST(XmlSettingsDocument, RefusesWhatIsNoSettingsFile) {
    const std::string files[] = {
        "",
        "   ",
        "<?xml version=\"1.0\"",
        "<Configuration>",
        "<Configuration><R></Configuration>",
        "<Configuration></Other>",
        "<Configuration attr=\"1\"/>",
        "<Configuration/><Second/>",
        "<Configuration/>text",
        "<!DOCTYPE x [<!ENTITY e \"e\">]><Configuration/>",
        "<Configuration><!DOCTYPE x></Configuration>",
        "<Configuration><!-- open</Configuration>",
        "<Configuration>< R/></Configuration>",
        "text",
        std::string(100, '<'),
    };
    for (const std::string& file : files)
        EXPECT_THROW(TXmlSettingsDocument::Parse(file), EXmlSettingsError) << file;

    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    EXPECT_THROW(TXmlSettingsDocument::Parse(deep), EXmlSettingsError);
}

}  // namespace
}  // namespace rova

/*
 * Turns the bytes of a settings file into a tree of elements and back, and looks up, sets and
 * removes values in that tree by path and key. Parse hands the bytes to TXmlSettingsParser, which
 * fills in the declaration and the root; Serialize writes both out again. Paths and keys pass
 * through XmlElementName before they are compared with element names. An element holds either
 * children or text: the parser, Make and SetValue drop the one when the other comes in, and Write
 * relies on it.
 */
#include "platform/XmlSettingsDocument.h"

#include <QList>
#include <cstring>

namespace rova {

namespace {

const char* const StandardDeclaration = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>";
const char* const RootName = "Configuration";
// Deeper nesting is no settings file; the limit keeps the parser's stack small.
const int MaxDepth = 64;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameChar(char c) {
    return !IsBlank(c) && c != '<' && c != '>' && c != '/' && c != '=' && c != '"' && c != '\'' && c != '&';
}

// The appended '/' flushes the last part through the same branch as the others. Empty parts are
// dropped, so "\A//B" gives A and B, and an empty path gives no parts, which Find and Make take as
// the root. A blank or control character in a part raises EXmlSettingsError.
std::vector<std::string> PathParts(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path + '/') {
        if (c == '/' || c == '\\') {
            if (!part.empty()) parts.push_back(XmlElementName(QString::fromLatin1(part)));
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

void AppendCodePoint(QString& text, char32_t codePoint) {
    const char32_t chars[] = {codePoint};
    text += QString::fromUcs4(chars, 1);
}

// "&name;" or "&#number;" at `at` (pointing at "&"): the character and the reference's length.
std::optional<std::pair<char32_t, size_t>> Reference(const std::string& bytes, size_t at) {
    const size_t end = bytes.find(';', at);
    // The longest code points, "&#1114111;" and "&#x10FFFF;", have their ";" 9 bytes after the
    // "&", so they pass. A stray "&" with a ";" far behind it is given up here and stays literal
    // text.
    if (end == std::string::npos || end - at > 10) return std::nullopt;
    const std::string name = bytes.substr(at + 1, end - at - 1);
    const size_t length = end - at + 1;
    static const std::pair<const char*, char32_t> named[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, character] : named)
        if (name == entity) return std::make_pair(character, length);
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    const bool hex = name[1] == 'x';
    const std::string digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return std::nullopt;
    char32_t value = 0;
    for (const char c : digits) {
        const int digit = c >= '0' && c <= '9'          ? c - '0'
                          : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                        : -1;
        if (digit < 0) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        // Checked after each digit, not at the end: value is at most 0x10FFFF before the next
        // multiplication, so it cannot wrap round 32 bits however many digits follow.
        if (value > 0x10FFFF) return std::nullopt;
    }
    // Neither 0 nor half of a surrogate pair is taken as a character; DecodeText then keeps the
    // reference as literal text.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return std::make_pair(value, length);
}

// A single pass, so "&amp;lt;" becomes "&lt;" and is not decoded again. A byte outside a reference
// is its own ISO-8859-1 code point; the cast keeps bytes above 0x7F from turning negative where
// char is signed.
QString DecodeText(const std::string& bytes) {
    QString text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '&') {
            if (const auto reference = Reference(bytes, i)) {
                AppendCodePoint(text, reference->first);
                i += reference->second - 1;
                continue;
            }
        }
        text += QChar(static_cast<unsigned char>(bytes[i]));
    }
    return text;
}

std::string EncodeText(const QString& text) {
    std::string bytes;
    // UCS-4 joins surrogate pairs, so a character beyond U+FFFF becomes one reference: U+1F600 is
    // written "&#128512;". Two references to the halves would be refused by Reference on reading.
    for (const char32_t c : text.toUcs4()) {
        if (c == '<')
            bytes += "&lt;";
        else if (c == '&')
            bytes += "&amp;";
        else if (c <= 0xFF)
            bytes += static_cast<char>(c);
        else
            bytes += "&#" + std::to_string(static_cast<unsigned long>(c)) + ';';
    }
    return bytes;
}

}  // namespace

std::string XmlElementName(const QString& key) {
    if (key.isEmpty()) throw EXmlSettingsError("Leerer Schlüssel in den Einstellungen");
    std::string name;
    // Works on UTF-16 units, and different keys can end in one name: "größe" and "gr__e" both give
    // "gr__e". The result uses only characters that IsNameChar accepts, so the parser can read it
    // back.
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u <= ' ' || u == 0x7F || (u >= 0x80 && u <= 0x9F))
            throw EXmlSettingsError("Ungültiges Zeichen im Schlüssel \"" + key.toStdString() + "\"");
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                             u == '-' || u == '.' || u == ':' || u == '_';
        name += allowed ? static_cast<char>(u) : '_';
    }
    return name;
}

// Reads one document; every fault names its byte offset.
class TXmlSettingsParser {
public:
    explicit TXmlSettingsParser(const std::string& bytes) : FBytes(bytes) {}

    TXmlSettingsDocument Document() {
        TXmlSettingsDocument document;
        if (Starts("\xEF\xBB\xBF")) FAt += 3;
        SkipBlanks();
        // Must come before SkipMisc, which would take the declaration for a processing instruction
        // and drop it. It is kept byte for byte; without one the document keeps
        // StandardDeclaration from its constructor.
        if (Starts("<?xml")) {
            const size_t end = FBytes.find("?>", FAt);
            if (end == std::string::npos) Fail("Die XML-Deklaration ist nicht abgeschlossen");
            document.FDeclaration = FBytes.substr(FAt, end + 2 - FAt);
            FAt = end + 2;
        }
        SkipMisc();
        if (!Starts("<")) Fail("Das Wurzelelement fehlt");
        document.FRoot = Element(1);
        SkipMisc();
        if (FAt != FBytes.size()) Fail("Text nach dem Wurzelelement");
        return document;
    }

private:
    [[noreturn]] void Fail(const std::string& reason) const {
        throw EXmlSettingsError("Die Einstellungsdatei ist fehlerhaft: " + reason + " (Byte " +
                                std::to_string(FAt) + ")");
    }

    // Needs FAt <= FBytes.size(), or compare throws std::out_of_range. FAt moves only over bytes
    // already matched or found, which keeps this true; at the end of the bytes the result is
    // false.
    bool Starts(const char* text) const { return FBytes.compare(FAt, std::strlen(text), text) == 0; }

    void SkipBlanks() {
        while (FAt < FBytes.size() && IsBlank(FBytes[FAt])) ++FAt;
    }

    // Past what may stand between elements: blanks, comments and processing instructions.
    void SkipMisc() {
        for (;;) {
            SkipBlanks();
            if (Starts("<!--"))
                SkipPast("-->", "Ein Kommentar ist nicht abgeschlossen");
            else if (Starts("<?"))
                SkipPast("?>", "Eine Verarbeitungsanweisung ist nicht abgeschlossen");
            else
                return;
        }
    }

    void SkipPast(const char* end, const char* reason) {
        const size_t found = FBytes.find(end, FAt);
        if (found == std::string::npos) Fail(reason);
        FAt = found + std::strlen(end);
    }

    std::string Name() {
        const size_t start = FAt;
        while (FAt < FBytes.size() && IsNameChar(FBytes[FAt])) ++FAt;
        if (FAt == start) Fail("Ein Elementname fehlt");
        return FBytes.substr(start, FAt - start);
    }

    // At "<" of a start tag.
    TXmlSettingsDocument::TElement Element(int depth) {
        // The root is depth 1, so 64 levels pass and the 65th fails before any further recursion.
        if (depth > MaxDepth) Fail("Die Elemente sind zu tief verschachtelt");
        ++FAt;
        TXmlSettingsDocument::TElement element;
        element.Name = Name();
        SkipBlanks();
        if (Starts("/>")) {
            FAt += 2;
            return element;
        }
        if (!Starts(">")) Fail("Attribute werden nicht unterstützt");
        ++FAt;
        std::string text;
        for (;;) {
            const size_t next = FBytes.find('<', FAt);
            if (next == std::string::npos) Fail("Das Element " + element.Name + " ist nicht abgeschlossen");
            text.append(FBytes, FAt, next - FAt);
            FAt = next;
            if (Starts("</")) break;
            // The order matters: "<!--" and "<![CDATA[" also start with "<!", which is refused
            // further down.
            if (Starts("<!--")) {
                SkipPast("-->", "Ein Kommentar ist nicht abgeschlossen");
            } else if (Starts("<![CDATA[")) {
                // 9 is the length of "<![CDATA["; after SkipPast the closing "]]>" fills the three
                // bytes before FAt, so the section's content runs from start to FAt - 3.
                const size_t start = FAt + 9;
                SkipPast("]]>", "Ein CDATA-Abschnitt ist nicht abgeschlossen");
                // Kept as it stands: escape "&" so that decoding leaves it alone.
                for (size_t i = start; i < FAt - 3; ++i)
                    text += FBytes[i] == '&' ? "&amp;" : std::string(1, FBytes[i]);
            } else if (Starts("<?")) {
                SkipPast("?>", "Eine Verarbeitungsanweisung ist nicht abgeschlossen");
            } else if (Starts("<!")) {
                Fail("Dokumenttypen werden nicht unterstützt");
            } else {
                element.Children.push_back(Element(depth + 1));
            }
        }
        FAt += 2;
        if (Name() != element.Name) Fail("Das Endtag passt nicht zu " + element.Name);
        SkipBlanks();
        if (!Starts(">")) Fail("Das Endtag von " + element.Name + " ist nicht abgeschlossen");
        ++FAt;
        // An element with children holds no value; the blanks between them are layout.
        if (element.Children.empty()) element.Text = DecodeText(text);
        return element;
    }

    const std::string& FBytes;
    size_t FAt = 0;
};

// Returns the first match; later elements of the same name are still written but not found here.
// The pointer goes stale once Children grows or shrinks.
TXmlSettingsDocument::TElement* TXmlSettingsDocument::TElement::Child(const std::string& name) {
    for (TElement& child : Children)
        if (child.Name == name) return &child;
    return nullptr;
}

const TXmlSettingsDocument::TElement* TXmlSettingsDocument::TElement::Child(const std::string& name) const {
    for (const TElement& child : Children)
        if (child.Name == name) return &child;
    return nullptr;
}

TXmlSettingsDocument::TXmlSettingsDocument() : FDeclaration(StandardDeclaration) {
    FRoot.Name = RootName;
}

TXmlSettingsDocument TXmlSettingsDocument::Parse(const std::string& bytes) {
    return TXmlSettingsParser(bytes).Document();
}

void TXmlSettingsDocument::Write(const TElement& element, int indent, std::string& out) {
    out.append(indent, ' ');
    if (!element.Children.empty()) {
        out += '<' + element.Name + ">\r\n";
        for (const TElement& child : element.Children) Write(child, indent + 2, out);
        out.append(indent, ' ');
        out += "</" + element.Name + ">\r\n";
    } else if (element.Text.isEmpty()) {
        out += '<' + element.Name + "/>\r\n";
    } else {
        out += '<' + element.Name + '>' + EncodeText(element.Text) + "</" + element.Name + ">\r\n";
    }
}

std::string TXmlSettingsDocument::Serialize() const {
    std::string out = FDeclaration + "\r\n";
    Write(FRoot, 0, out);
    return out;
}

const TXmlSettingsDocument::TElement* TXmlSettingsDocument::Find(const std::string& path) const {
    const TElement* element = &FRoot;
    for (const std::string& part : PathParts(path))
        if (!(element = element->Child(part))) return nullptr;
    return element;
}

TXmlSettingsDocument::TElement& TXmlSettingsDocument::Make(const std::string& path) {
    TElement* element = &FRoot;
    for (const std::string& part : PathParts(path)) {
        TElement* child = element->Child(part);
        if (!child) {
            // An element that held a value becomes a container here, and its text goes. The new
            // child is appended, so existing elements keep their order.
            element->Text.clear();
            element->Children.push_back(TElement{part, {}, {}});
            child = &element->Children.back();
        }
        element = child;
    }
    return *element;
}

std::optional<QString> TXmlSettingsDocument::Value(const std::string& path, const QString& key) const {
    const TElement* parent = Find(path);
    const TElement* value = parent ? parent->Child(XmlElementName(key)) : nullptr;
    // An element with children counts as no value, while an empty element gives an empty string,
    // not nullopt.
    if (!value || !value->Children.empty()) return std::nullopt;
    return value->Text;
}

void TXmlSettingsDocument::SetValue(const std::string& path, const QString& key, const QString& text) {
    // Converted first, so a key that raises leaves the tree untouched; Make likewise converts the
    // whole path before it adds its first element.
    const std::string name = XmlElementName(key);
    TElement& parent = Make(path);
    TElement* value = parent.Child(name);
    if (!value) {
        parent.Text.clear();
        parent.Children.push_back(TElement{name, {}, {}});
        value = &parent.Children.back();
    }
    // Setting a value on a container removes everything below it.
    value->Children.clear();
    value->Text = text;
}

// Creates nothing when the path is missing. Every child of that name goes, duplicates and
// containers included; a parent left empty stays and is written as "<Name/>".
void TXmlSettingsDocument::RemoveValue(const std::string& path, const QString& key) {
    const std::string name = XmlElementName(key);
    TElement* parent = &FRoot;
    for (const std::string& part : PathParts(path))
        if (!(parent = parent->Child(part))) return;
    std::erase_if(parent->Children, [&](const TElement& child) { return child.Name == name; });
}

}  // namespace rova

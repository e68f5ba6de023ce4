#pragma once
// The settings file RecConfig.xml in memory, read from and written to its exact bytes: ISO-8859-1,
// CR LF line ends, two more blanks per level, a value element on one line, an empty value as
// "<Name/>", no attributes. Copies of the program share the file, so whatever a file holds keeps
// its place and order; new values go to the end of their element.
//
// Text that ISO-8859-1 cannot hold is written as character references, "<" and "&" as entity
// references; everything else byte for byte. Reading takes references back and keeps an "&" that
// starts none (older files wrote it unescaped).
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "platform/Exception.h"

namespace rova {

// The bytes are not such a document.
class EXmlSettingsError : public Exception {
public:
    using Exception::Exception;
};

// The element name for a key: every character other than A-Z, a-z, 0-9, "-", ".", ":" and "_"
// becomes "_". Raises EXmlSettingsError for a blank or a control character, or an empty key.
std::string XmlElementName(const QString& key);

class TXmlSettingsDocument {
public:
    // The standard declaration and an empty root element "Configuration".
    TXmlSettingsDocument();
    // Raises EXmlSettingsError with the reason and the byte offset.
    static TXmlSettingsDocument Parse(const std::string& bytes);
    std::string Serialize() const;

    // Values below the root: `path` names the nested elements, separated by "\" or "/"
    // ("RovaRecorder"); the key becomes the value element's name (XmlElementName).
    std::optional<QString> Value(const std::string& path, const QString& key) const;
    // Creates the path's elements as needed.
    void SetValue(const std::string& path, const QString& key, const QString& text);
    void RemoveValue(const std::string& path, const QString& key);

    const std::string& Declaration() const { return FDeclaration; }

private:
    struct TElement {
        std::string Name;
        QString Text;
        std::vector<TElement> Children;
        TElement* Child(const std::string& name);
        const TElement* Child(const std::string& name) const;
    };
    friend class TXmlSettingsParser;

    const TElement* Find(const std::string& path) const;
    TElement& Make(const std::string& path);
    static void Write(const TElement& element, int indent, std::string& out);

    std::string FDeclaration;
    TElement FRoot;
};

}  // namespace rova

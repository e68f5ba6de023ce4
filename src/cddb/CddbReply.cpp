#include "cddb/CddbReply.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/Exception.h"

namespace rova {

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool HasNonAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

bool IsValidUtf8(std::string_view text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString ignored = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !decoder.hasError();
}

bool StartsWithKey(std::string_view line, std::string_view key) {
    if (line.size() < key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(key[i])))
            return false;
    return true;
}

std::string_view ValueOf(std::string_view line) {
    const auto equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
}

// The field name before "=", folded to upper case, so that "ttitle3" continues "TTITLE3".
std::string NameOf(std::string_view line) {
    std::string name(line.substr(0, line.find('=')));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Values of the lines starting with `key`; a line with the same name as the line right before it
// continues that value.
std::vector<std::string> JoinedValues(const std::vector<std::string>& lines, std::string_view key) {
    std::vector<std::string> values;
    std::string previousName;
    bool previousMatched = false;
    for (const auto& line : lines) {
        if (!StartsWithKey(line, key)) {
            previousMatched = false;
            continue;
        }
        std::string name = NameOf(line);
        if (previousMatched && name == previousName)
            values.back().append(ValueOf(line));
        else
            values.emplace_back(ValueOf(line));
        previousName = std::move(name);
        previousMatched = true;
    }
    return values;
}

}  // namespace

std::string DecodeReplyBody(const std::string& body) {
    const std::string_view text(body.data(), std::min(body.find('\0'), body.size()));
    if (!HasNonAscii(text) || IsValidUtf8(text)) return std::string(text);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

int ReplyStatusCode(const std::string& reply) {
    const QString start = QString::fromUtf8(reply.data(), static_cast<qsizetype>(std::min<size_t>(reply.size(), 12)))
                              .left(3);
    const bool threeDigits = start.size() == 3 && std::all_of(start.begin(), start.end(), [](QChar c) {
                                 return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                             });
    if (!threeDigits) throw EConvertError("'" + start.toStdString() + "' ist kein gültiger Integerwert");
    return start.toInt();
}

std::string TrimReply(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlankOrControl(text[first])) ++first;
    while (last > first && IsBlankOrControl(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::vector<std::string> SplitReplyLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

TCddbMatch ParseMatchLine(const std::string& entry) {
    std::string line = entry;
    if (line.compare(0, 3, "210") == 0 || line.compare(0, 3, "200") == 0)
        line = TrimReply(line.substr(std::min<size_t>(3, line.size()), 999));
    const auto firstBlank = std::find_if(line.begin(), line.end(), IsBlankOrControl);
    TCddbMatch match;
    match.category.assign(line.begin(), firstBlank);
    if (firstBlank == line.end()) return match;
    const auto restStart = firstBlank + 1;
    match.discId.assign(restStart, std::find_if(restStart, line.end(), IsBlankOrControl));
    return match;
}

std::string TCddbEntry::LastTitle() const {
    const auto titles = JoinedValues(FLines, "DTITLE");
    return titles.empty() ? std::string() : titles.back();
}

std::string TCddbEntry::Album() const {
    const std::string title = LastTitle();
    const auto slash = title.find('/');
    return TrimReply(slash == std::string::npos ? title : title.substr(slash + 1));
}

std::string TCddbEntry::Artist() const {
    const std::string title = LastTitle();
    const auto slash = title.find('/');
    return slash == std::string::npos ? std::string() : TrimReply(title.substr(0, slash));
}

std::string TCddbEntry::Year() const {
    std::string_view year;
    for (const auto& line : FLines)
        if (StartsWithKey(line, "DYEAR")) year = ValueOf(line);
    return TrimReply(std::string(year));
}

std::vector<std::string> TCddbEntry::TrackTitles() const { return JoinedValues(FLines, "TTITLE"); }

}  // namespace rova

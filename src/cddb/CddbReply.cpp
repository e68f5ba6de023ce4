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

constexpr int kMaxTracks = 99;

// The track number of a "TTITLEn" line; -1 when there is none or it is beyond a CD's tracks.
int TrackNumberOf(std::string_view line) {
    const std::string_view digits = line.substr(6, line.find('=') - 6);  // to the end without "="
    if (digits.empty() || digits.size() > 2) return -1;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        number = number * 10 + (c - '0');
    }
    return number < kMaxTracks ? number : -1;
}

}  // namespace

std::string ReplaceControlChars(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

std::string DecodeEntryValue(const std::string& value) {
    std::string decoded;
    decoded.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[i + 1];
            if (next == 'n' || next == 't' || next == '\\') {
                decoded += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        decoded += value[i];
    }
    return ReplaceControlChars(std::move(decoded));
}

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
    return titles.empty() ? std::string() : DecodeEntryValue(titles.back());
}

std::pair<std::string, std::string> TCddbEntry::SplitTitle() const {
    const std::string title = LastTitle();
    // "AC/DC / Back in Black": the separator is " / "; a bare "/" only where there is none.
    size_t at = title.find(" / ");
    size_t width = 3;
    if (at == std::string::npos) {
        at = title.find('/');
        width = 1;
    }
    if (at == std::string::npos) return {std::string(), TrimReply(title)};
    return {TrimReply(title.substr(0, at)), TrimReply(title.substr(at + width))};
}

std::string TCddbEntry::Album() const {
    return SplitTitle().second;
}

std::string TCddbEntry::Artist() const {
    return SplitTitle().first;
}

std::string TCddbEntry::Year() const {
    std::string_view year;
    for (const auto& line : FLines)
        if (StartsWithKey(line, "DYEAR")) year = ValueOf(line);
    return TrimReply(DecodeEntryValue(std::string(year)));
}

std::vector<std::string> TCddbEntry::TrackTitles() const {
    std::vector<std::string> titles;
    for (const auto& line : FLines) {
        if (!StartsWithKey(line, "TTITLE")) continue;
        const int number = TrackNumberOf(line);
        if (number < 0) continue;
        if (titles.size() <= static_cast<size_t>(number)) titles.resize(static_cast<size_t>(number) + 1);
        titles[static_cast<size_t>(number)].append(ValueOf(line));
    }
    for (auto& title : titles) title = DecodeEntryValue(title);
    return titles;
}

}  // namespace rova

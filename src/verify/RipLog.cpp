#include "verify/RipLog.h"

#include <cstdio>

#include "verify/AccurateRipIds.h"
#include "verify/RipSummary.h"

namespace rova::verify {

namespace {

std::string PeakPercent(int peak) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", peak * 100.0 / 32768.0);
    std::string result = text;
    if (const auto point = result.find('.'); point != std::string::npos) result[point] = ',';
    return result;
}

std::string GermanVerdict(const TrackVerdict& verdict) {
    switch (verdict.kind) {
        case TrackVerdict::Kind::Accurate:
            return "genau (Vertrauen " + std::to_string(verdict.confidence) + ", v" + std::to_string(verdict.version) + ")";
        case TrackVerdict::Kind::Mismatch:
            return "abweichend";
        case TrackVerdict::Kind::NotInDatabase:
            return "nicht in der Datenbank";
        case TrackVerdict::Kind::Unreachable:
            break;
    }
    return "Server nicht erreichbar";
}

std::string TocSection(const DiscToc& toc) {
    std::string text = "Inhaltsverzeichnis\n     Titel  Start     Länge     Erster   Letzter  Art\n";
    for (size_t i = 0; i < toc.tracks.size(); ++i) {
        const DiscTocTrack& track = toc.tracks[i];
        const int32_t end = toc.EndOf(i);
        char line[128];
        std::snprintf(line, sizeof line, "     %5d  %s  %s  %7d  %7d  %s\n", track.number, SectorTime(track.start, '.').c_str(),
                      SectorTime(end - track.start, '.').c_str(), track.start, end - 1, track.audio ? "Audio" : "Daten");
        text += line;
    }
    return text + "     Lead-out: " + std::to_string(toc.leadout) + "\n";
}

std::string TrackSection(const RipTrackReport& track) {
    std::string text = "Titel " + std::to_string(track.number) + "\n";
    text += "     Datei: " + track.fileName + "\n";
    text += "     Spitzenpegel: " + PeakPercent(track.copy.peak) + "\n";
    if (track.testCrc32) text += "     Test-CRC32: " + Hex8(*track.testCrc32) + "\n";
    text += "     Kopie-CRC32: " + Hex8(track.copy.crc32) + "\n";
    if (track.testCrc32)
        text += std::string("     Test und Kopie: ") + (*track.testCrc32 == track.copy.crc32 ? "gleich" : "verschieden") + "\n";
    text += "     AccurateRip v1: " + Hex8(track.copy.arV1) + "\n";
    text += "     AccurateRip v2: " + Hex8(track.copy.arV2) + "\n";
    text += "     AccurateRip: " + GermanVerdict(track.verdict) + "\n";
    text += "     Unlesbare Sektoren: " + std::to_string(track.unreadableSectors) + "\n";
    return text;
}

}  // namespace

std::string RipResultText(const std::vector<RipTrackReport>& tracks) {
    std::vector<NumberedVerdict> verdicts;
    std::vector<int> unreadable;
    std::vector<int> unstable;
    for (const auto& track : tracks) {
        verdicts.push_back({track.number, track.verdict});
        if (track.unreadableSectors > 0) unreadable.push_back(track.number);
        if (track.TestDiffers()) unstable.push_back(track.number);
    }
    std::string text = AccurateRipSummary(verdicts);
    if (!unstable.empty()) text += " Test und Kopie verschieden: Titel " + GermanNumberList(unstable) + ".";
    if (!unreadable.empty()) text += " Unlesbare Sektoren in Titel " + GermanNumberList(unreadable) + ".";
    return text;
}

std::string SignedNumber(int value) {
    char text[16];
    std::snprintf(text, sizeof text, value > 0 ? "+%d" : "%d", value);
    return text;
}

std::string WriteRipLog(const RipLogInput& input) {
    const AccurateRipIds ids = ComputeAccurateRipIds(input.toc);
    std::string text = input.programVersion + " – Protokoll der CD-Kopie\n\n";
    text += "Datum: " + input.date + "\n";
    text += "Laufwerk: " + input.drive + "\n";
    text += "Leseversatz: " + SignedNumber(input.readOffset) + " Samples\n";
    text += "Format: " + input.formatSettings + "\n";
    text += "CDDB-ID: " + Hex8(ids.cddb) + "\n";
    text += "AccurateRip-ID: " + DbarFileName(ids).substr(5, 30) + "\n";
    if (!input.accurateRipNote.empty()) text += "AccurateRip: " + input.accurateRipNote + "\n";
    text += "\n";
    text += TocSection(input.toc);
    text += "\n";
    for (const auto& track : input.tracks) text += TrackSection(track) + "\n";
    return text + "Zusammenfassung: " + RipResultText(input.tracks) + "\n";
}

}  // namespace rova::verify

#include "platform/CdToc.h"

#include <cdio/cdio.h>

#include <algorithm>
#include <cctype>

#include "CdDriveList.h"

namespace rova {

namespace {

constexpr int kFramesPerSecond = 75;
constexpr int kFramesPerMinute = 60 * kFramesPerSecond;

CdMsf MsfOfFrames(int frames) {
    return CdMsf{frames / kFramesPerMinute, frames / kFramesPerSecond % 60, frames % kFramesPerSecond};
}

}  // namespace

CdToc::CdToc(const std::string& element) {
    const char letter = element.empty() ? '?' : element[0];
    FDriveText = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))) + ":";
    const auto drives = cd::ListCdDrives();
    const int index = cd::DriveIndexOfLetter(letter);
    if (index < 0 || index >= static_cast<int>(drives.size()))
        throw ECdTocError("Das Laufwerk " + FDriveText + " ist kein CD-Laufwerk.");
    const cd::CdDrive& drive = drives[static_cast<size_t>(index)];
    FImage = drive.image;
    FDevice = cdio_open(drive.device.c_str(), drive.image ? DRIVER_UNKNOWN : DRIVER_DEVICE);
    if (!FDevice)
        throw ECdTocError("Das CD-Laufwerk " + FDriveText + " (" + drive.name + ") kann nicht geöffnet werden.");
}

CdToc::~CdToc() { cdio_destroy(FDevice); }

void CdToc::Fail(const std::string& what) const {
    throw ECdTocError("Laufwerk " + FDriveText + " " + what);
}

uint32_t CdToc::TrackCount() const {
    const track_t count = cdio_get_num_tracks(FDevice);
    if (count == CDIO_INVALID_TRACK) Fail("Keine CD eingelegt oder das Laufwerk ist nicht bereit.");
    // The disc id keeps the count in one byte and its callers size their tables for 99 tracks.
    if (count > CDIO_CD_MAX_TRACKS) Fail("Das Inhaltsverzeichnis der CD nennt mehr als 99 Titel.");
    return count;
}

void CdToc::CheckTrack(int track) const {
    const int count = static_cast<int>(TrackCount());
    if (track < 1 || track > count)
        Fail("Titel " + std::to_string(track) + " gibt es nicht (" +
             (count == 0 ? std::string("die CD hat keine Titel") : "Titel 1 bis " + std::to_string(count)) + ").");
}

int CdToc::TrackStartFrame(int track) const {
    const lba_t start = cdio_get_track_lba(FDevice, static_cast<track_t>(cdio_get_first_track_num(FDevice) + track - 1));
    if (start == CDIO_INVALID_LBA) Fail("Der Anfang von Titel " + std::to_string(track) + " ist nicht lesbar.");
    return start;
}

int CdToc::TrackPregapFrames(int track) const {
    CheckTrack(track);
    const auto number = static_cast<track_t>(cdio_get_first_track_num(FDevice) + track - 1);
    const lba_t pregap = cdio_get_track_pregap_lba(FDevice, number);
    if (pregap == CDIO_INVALID_LBA) return 0;
    return std::max(0, TrackStartFrame(track) - pregap);
}

int CdToc::LeadOutFrame() const {
    const lba_t leadOut = cdio_get_track_lba(FDevice, CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LBA) Fail("Das Ende der CD ist nicht lesbar.");
    return leadOut;
}

CdMsf CdToc::TrackStart(int track) const {
    CheckTrack(track);
    return MsfOfFrames(TrackStartFrame(track));
}

CdMsf CdToc::TrackLength(int track) const {
    CheckTrack(track);
    const bool last = track == static_cast<int>(TrackCount());
    const int length = (last ? LeadOutFrame() : TrackStartFrame(track + 1)) - TrackStartFrame(track);
    if (length <= 0)
        Fail("Das Inhaltsverzeichnis der CD ist fehlerhaft: Titel " + std::to_string(track) + " endet vor seinem Anfang" +
             (FImage ? " (ist die Abbild-Datei zu kurz?)." : "."));
    // The old CD audio device reported the last track one frame short of the lead-out; callers add it back.
    return MsfOfFrames(last ? length - 1 : length);
}

bool CdTextFields::Empty() const {
    return album.empty() && artist.empty() &&
           std::all_of(titles.begin(), titles.end(), [](const std::string& title) { return title.empty(); });
}

CdTextFields CdToc::Text() const {
    CdTextFields fields;
    const cdtext_t* text = cdio_get_cdtext(FDevice);
    if (!text) return fields;
    const auto field = [text](cdtext_field_t key, track_t track) {
        const char* value = cdtext_get_const(text, key, track);
        return value ? std::string(value) : std::string();
    };
    // Track 0 holds the disc's own fields.
    fields.album = field(CDTEXT_FIELD_TITLE, 0);
    fields.artist = field(CDTEXT_FIELD_PERFORMER, 0);
    const int first = cdio_get_first_track_num(FDevice);
    const int count = static_cast<int>(TrackCount());
    for (int track = 0; track < count; ++track)
        fields.titles.push_back(field(CDTEXT_FIELD_TITLE, static_cast<track_t>(first + track)));
    return fields;
}

bool CdToc::TrackIsAudio(int track) const {
    CheckTrack(track);
    return cdio_get_track_format(FDevice, static_cast<track_t>(cdio_get_first_track_num(FDevice) + track - 1)) ==
           TRACK_FORMAT_AUDIO;
}

}  // namespace rova

// rova offset: finds a drive's read offset with a disc the AccurateRip database knows.
#include <iostream>

#include "CdDriveList.h"
#include "cli/Command.h"
#include "cli/OffsetProbeReader.h"
#include "cli/OptionWords.h"
#include "verify/AccurateRipClient.h"
#include "verify/AccurateRipIds.h"
#include "verify/DriveToc.h"
#include "verify/RipLog.h"

namespace rova::cli {

namespace {

using namespace verify;

int FindOffset(const std::vector<std::string>& args) {
    int drive = 0;
    if (std::string error = ParseDriveOnly(args, drive, "(Aufruf: rova offset [--drive N])"); !error.empty())
        return Fail(error);
    const DiscToc toc = ReadDriveToc(cd::DriveLetter(drive));
    const AccurateRipLookup lookup = TAccurateRipClient().Lookup(ComputeAccurateRipIds(toc));
    if (lookup.status == AccurateRipLookup::Status::NotInDatabase)
        return Fail("Die CD ist nicht in der AccurateRip-Datenbank. Für die Suche nach dem Leseversatz "
                    "bitte eine bekanntere CD einlegen.");
    if (lookup.status != AccurateRipLookup::Status::Found) return Fail(lookup.message);

    TComponent owner;
    TCDIn* cd = new TCDIn(&owner);
    cd->SetCurrentDrive(drive);
    TReadOffsetFinder finder;
    size_t audioOrdinal = 0;
    for (size_t index = 0; index < toc.tracks.size(); ++index) {
        if (!toc.tracks[index].audio) continue;
        // An enhanced CD's last audio track would be read on into the gap before the data track,
        // which a drive cannot read; the other tracks are enough.
        if (index + 1 < toc.tracks.size() && !toc.tracks[index + 1].audio) break;
        OffsetProbe probe = ReadOffsetProbe(*cd, toc, index, audioOrdinal);
        for (const auto& block : lookup.blocks) probe.entries.push_back(block.tracks[audioOrdinal]);
        ++audioOrdinal;
        finder.AddTrack(probe);
        if (const auto finding = finder.Finding()) {
            std::cout << "offset " << SignedNumber(finding->offset) << "\nconfidence " << finding->confidence
                      << "\ntracks " << finding->tracks << '\n';
            return 0;
        }
    }
    return Fail("Kein Leseversatz gefunden: bei keinem Versatz von -" + std::to_string(kMaxReadOffset) + " bis +" +
                std::to_string(kMaxReadOffset) +
                " Samples stimmen zwei Titel mit der AccurateRip-Datenbank überein.");
}

const CommandRegistration offsetCommand(
    "offset",
    "rova offset [--drive N]\n  Find the read offset of drive N (default 0) with a CD the AccurateRip database knows:\n"
    "  prints the offset in samples, its confidence and how many tracks agree.",
    FindOffset);

}  // namespace

}  // namespace rova::cli

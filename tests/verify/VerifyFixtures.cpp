#include "verify/VerifyFixtures.h"

#include <algorithm>
#include <stdexcept>

#include "CdDriveList.h"
#include "verify/AccurateRipIds.h"

namespace rova::test {

using namespace verify;

DiscToc ImageToc(const std::vector<DiscTrack>& tracks) {
    DiscToc toc;
    int32_t start = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        toc.tracks.push_back({static_cast<int>(i) + 1, start, !tracks[i].data, tracks[i].pregapFrames});
        start += tracks[i].frames;
    }
    toc.leadout = start;
    return toc;
}

TrackChecksums ChecksumsOf(const std::string& pcm, TrackPosition position) {
    TTrackChecksumAccumulator accumulator(position, static_cast<int64_t>(pcm.size() / kBytesPerSample));
    accumulator.Add(reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size());
    return accumulator.Result();
}

uint32_t ReferenceChecksum(const std::string& pcm, int version, int number, int total) {
    TempDir folder;
    WriteFileBytes(folder.File("track.raw"), pcm);
    const auto converted = RunCommand({"sox", "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16", "-c", "2", "-L",
                                       folder.File("track.raw"), folder.File("track.wav")});
    if (converted.exitCode != 0) throw std::runtime_error("sox: " + converted.err);
    const auto result = RunCommand({"accuraterip-checksum", "--accuraterip-v" + std::to_string(version),
                                    folder.File("track.wav"), std::to_string(number), std::to_string(total)});
    if (result.exitCode != 0) throw std::runtime_error("accuraterip-checksum: " + result.err);
    return static_cast<uint32_t>(std::stoul(result.out, nullptr, 16));
}

DbarBlock BlockOf(const DiscToc& toc, const std::vector<TrackChecksums>& sums, int confidence, bool version2) {
    DbarBlock block{ComputeAccurateRipIds(toc), {}};
    for (const auto& track : sums)
        block.tracks.push_back({confidence, version2 ? track.arV2 : track.arV1, track.sector450});
    return block;
}

std::string DbarBytes(const std::vector<DbarBlock>& blocks) {
    std::string bytes;
    const auto put32 = [&](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift & 0xFF);
    };
    for (const auto& block : blocks) {
        bytes += static_cast<char>(block.tracks.size());
        put32(block.ids.id1);
        put32(block.ids.id2);
        put32(block.ids.cddb);
        for (const auto& track : block.tracks) {
            bytes += static_cast<char>(track.confidence);
            put32(track.checksum);
            put32(track.sector450);
        }
    }
    return bytes;
}

std::vector<TrackChecksums> ImageChecksums(const std::vector<DiscTrack>& tracks) {
    const DiscToc toc = ImageToc(tracks);
    std::vector<TrackChecksums> sums;
    const auto audio = toc.AudioTracks();
    for (size_t i = 0; i < audio.size(); ++i)
        sums.push_back(ChecksumsOf(TrackBytes(tracks, audio[i].number), toc.PositionOf(i)));
    return sums;
}

std::string DiscBytes(const std::vector<DiscTrack>& tracks) {
    std::string bytes;
    for (size_t i = 1; i <= tracks.size(); ++i) bytes += TrackBytes(tracks, static_cast<int>(i));
    return bytes;
}

std::string SamplesWithZeros(const std::string& disc, int64_t from, int64_t to) {
    const int64_t samples = int64_t(disc.size()) / kBytesPerSample;
    std::string out(size_t(to - from) * kBytesPerSample, '\0');
    const int64_t copyFrom = std::clamp<int64_t>(from, 0, samples);
    const int64_t copyTo = std::clamp<int64_t>(to, copyFrom, samples);
    out.replace(size_t(copyFrom - from) * kBytesPerSample, size_t(copyTo - copyFrom) * kBytesPerSample, disc,
                size_t(copyFrom) * kBytesPerSample, size_t(copyTo - copyFrom) * kBytesPerSample);
    return out;
}

std::string DriveDelivers(const std::string& disc, int offset) {
    return SamplesWithZeros(disc, -offset, int64_t(disc.size()) / kBytesPerSample - offset);
}

DatabaseServer::DatabaseServer(std::map<std::string, HttpAnswer> answers)
    : FServer(std::make_unique<LocalHttpServer>([answers = std::move(answers)](const std::string& target) {
          const auto found = answers.find(target);
          return found != answers.end() ? found->second : HttpAnswer{404, "Not Found"};
      })) {}

std::string DatabaseServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(FServer->Port()) + "/accuraterip"; }

ShiftedImage::ShiftedImage(const std::vector<DiscTrack>& tracks, int offset)
    : FCue(WriteDiscImage(FFolder.Path(), tracks)), FImages({FCue}) {
    WriteFileBytes(AudioFile(), DriveDelivers(DiscBytes(tracks), offset));
    const auto drives = cd::ListCdDrives();
    for (size_t i = 0; i < drives.size(); ++i)
        if (drives[i].device == FCue) FDrive = static_cast<int>(i);
}

CommandResult Rova(const std::vector<std::string>& args) {
    std::vector<std::string> argv{BinaryFolder() + "/rova"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv);
}

std::string DbarPath(const DiscToc& toc) { return DbarUrl("/accuraterip", ComputeAccurateRipIds(toc)); }

}  // namespace rova::test

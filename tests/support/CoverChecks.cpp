#include "support/CoverChecks.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <sstream>

#include "support/TestTools.h"

namespace rova::test {

std::string MakeNoiseImage(const std::string& path, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const auto made = RunCommand({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "nullsrc=s=" + size + ",geq=random(1)*255:128:128", "-frames:v", "1", "-q:v", "2",
                                  path});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return ReadFileBytes(path);
}

std::string MutagenPictures(const std::string& file) {
    const auto listed = RunCommand({"/usr/bin/python3", ROVA_TEST_SUPPORT_DIR "/front_cover.py", file});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    return listed.out;
}

std::string MutagenFrontCoverLine(const std::string& mime, int width, int height, const std::string& bytes) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha1).toHex();
    return "type=3 mime=" + mime + " size=" + std::to_string(width) + "x" + std::to_string(height) +
           " bytes=" + hash.toStdString() + "\n";
}

std::string ProbedAttachedPictures(const std::string& file) {
    const auto probed = RunCommand({"ffprobe", "-v", "error", "-show_entries",
                                    "stream=codec_name,width,height:stream_disposition=attached_pic", "-of",
                                    "csv=p=0", file});
    EXPECT_EQ(probed.exitCode, 0) << probed.err;
    std::istringstream lines(probed.out);
    std::string pictures;
    // "codec,width,height,attached_pic"; audio streams have no size.
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 2 && line.compare(line.size() - 2, 2, ",1") == 0)
            pictures += line.substr(0, line.size() - 2) + "\n";
    return pictures;
}

}  // namespace rova::test

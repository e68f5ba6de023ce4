#include "EncoderTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <mutex>
#include <sstream>

#include "platform/MainThread.h"
#include "support/TestTools.h"

namespace rova::test {

SinkRunResult RunSinkToEnd(TACSOutput& sink) {
    SinkRunResult result;
    // The handlers may run on the sink's thread: the result is whole before the wait sees it.
    std::mutex lock;
    sink.OnDone = [&](TComponent*) {
        const std::lock_guard guard(lock);
        ++result.Done;
    };
    sink.OnThreadException = [&](TComponent*, const std::exception& e) {
        const std::lock_guard guard(lock);
        result.FailureMessage = e.what();
        ++result.Failures;
    };
    sink.Run();
    EXPECT_TRUE(PumpUntilNotified(
        [&] {
            const std::lock_guard guard(lock);
            return sink.Status() == ssIdle && result.Done + result.Failures > 0;
        },
        60000));
    sink.OnDone = nullptr;
    sink.OnThreadException = nullptr;
    return result;
}

ProbedAudio Probe(const std::string& path) {
    const CommandResult run = RunCommand(
        {"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
         "stream=codec_name,channels,sample_rate,bit_rate:format=duration:format_tags", "-of", "json", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    const QJsonObject stream = root["streams"].toArray().at(0).toObject();
    const QJsonObject format = root["format"].toObject();
    ProbedAudio probed;
    probed.Codec = stream["codec_name"].toString().toStdString();
    probed.Channels = stream["channels"].toInt();
    probed.SampleRate = stream["sample_rate"].toString().toInt();
    probed.BitRate = stream["bit_rate"].toString().toLongLong();
    probed.Duration = format["duration"].toString().toDouble();
    const QJsonObject tags = format["tags"].toObject();
    for (auto it = tags.begin(); it != tags.end(); ++it)
        probed.Tags[it.key().toLower().toStdString()] = it.value().toString().toStdString();
    return probed;
}

namespace {
std::vector<int16_t> Samples(const std::string& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}
}  // namespace

std::vector<int16_t> DecodeMp3(const std::string& path) {
    // Raw 16-bit stereo on standard output; mpg123 honours the encoder's delay and padding.
    const CommandResult run = RunCommand({"mpg123", "-q", "-s", "--stereo", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return Samples(run.out);
}

std::vector<int16_t> DecodeWithFfmpeg(const std::string& path, int channels) {
    const CommandResult run = RunCommand(
        {"ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-ac", std::to_string(channels), "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return Samples(run.out);
}

std::map<std::string, std::string> KeyValueLines(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto separator = line.find('=');
        if (separator != std::string::npos) values[line.substr(0, separator)] = line.substr(separator + 1);
    }
    return values;
}

}  // namespace rova::test

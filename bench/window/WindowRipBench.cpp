// Rips ten tracks (ten minutes of music-like audio from a disc image) to MP3 through the window's
// rip, and the same tracks with `rova rip --jobs 1` (track after track) and with `rova rip --jobs N`
// (N encoders at once, N the window's own job count), taking turns. Prints the medians of
// wall-clock and CPU seconds of each and the window's ratios to both (goal: at most 1.2 times
// --jobs N in wall-clock time).
// Then the window's resident memory before the first rip and after the last one, once the window
// has sat idle for a while (goal: back to at most 1.1 times the first).
//
// Usage: bench_window_rip [ROUNDS]   (default 3; run from the build's bin folder or anywhere)
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/DirectoryDialog.h"
#include "app/Main.h"
#include "app/ProgramEntry.h"
#include "audio/RipSession.h"
#include "platform/DynamicLibrary.h"

namespace {

constexpr int kTracks = 10;
constexpr int kTrackSeconds = 60;

struct Timing {
    double wall = 0;
    double cpu = 0;
};

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Two tones and pink noise, split into ten tracks of one minute.
QString WriteImage(const QString& folder) {
    const QString bin = folder + "/disc.bin";
    const int status = QProcess::execute(
        "sox", {"-n",   "-r",  "44100",     "-c",     "2",
                "-b",   "16",  "-e",        "signed", "-L",
                "-t",   "raw", bin,         "synth",  QString::number(kTracks * kTrackSeconds),
                "sine", "440", "pinknoise", "vol",    "0.4"});
    if (status != 0) qFatal("sox failed");
    QString cue = "FILE \"disc.bin\" BINARY\n";
    for (int track = 0; track < kTracks; ++track)
        cue += QString::asprintf("  TRACK %02d AUDIO\n    INDEX 01 %02d:00:00\n", track + 1,
                                 track * kTrackSeconds / 60);
    QFile file(folder + "/disc.cue");
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the cue sheet");
    file.write(cue.toUtf8());
    return file.fileName();
}

void EmptyFolder(const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

Timing WindowRip(rova::TForm1& form, const QString& out) {
    EmptyFolder(out);
    form.txtCdAusgabeOrdner->setText(rova::IncludeTrailingPathDelimiter(out));
    form.checkAll->trigger();
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    form.btnStartRip->click();
    return {clock.elapsed() / 1000.0, CpuSeconds(RUSAGE_SELF) - cpuBefore};
}

Timing RovaRip(const QString& rova, const QString& out, int jobs) {
    EmptyFolder(out);
    const double cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    const int status =
        QProcess::execute(rova, {"rip", "--tracks", QString("1-%1").arg(kTracks), "--jobs",
                                 QString::number(jobs), "--out", out, "--format", "mp3", "--bitrate", "128"});
    if (status != 0) qFatal("rova rip failed");
    return {clock.elapsed() / 1000.0, CpuSeconds(RUSAGE_CHILDREN) - cpuBefore};
}

long ResidentKib() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The window idling for a while, as a user's would after a rip.
void Idle(int seconds) {
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir work;
    const QString cue = WriteImage(work.path());
    qputenv("ROVA_CD_IMAGES", cue.toUtf8());
    // rova rip looks its checksums up once per rip: at a closed local port, not on the internet.
    qputenv("ROVA_ACCURATERIP_URL", "http://127.0.0.1:1/accuraterip");
    const QString rova = QString::fromStdString(rova::DynamicLibrary::ExecutableFolder()) + "/rova";

    rova::TForm1 form;
    form.FormCreate({});
    rova::CreateForm2(&form);
    form.PageControl1->setCurrentWidget(form.CdPage);
    if (form.CdTracks->Rows() != kTracks) qFatal("the image's tracks are not listed");

    Idle(2);
    const long idleKib = ResidentKib();
    const int jobs = rova::RipEncodersForThisMachine();
    std::vector<double> windowWall, windowCpu, oneWall, oneCpu, manyWall, manyCpu;
    for (int round = 0; round < rounds; ++round) {
        const Timing window = WindowRip(form, work.path() + "/window");
        const Timing one = RovaRip(rova, work.path() + "/rova", 1);
        const Timing many = RovaRip(rova, work.path() + "/rova", jobs);
        windowWall.push_back(window.wall);
        windowCpu.push_back(window.cpu);
        oneWall.push_back(one.wall);
        oneCpu.push_back(one.cpu);
        manyWall.push_back(many.wall);
        manyCpu.push_back(many.cpu);
        std::printf(
            "round %d: window %.2f s (%.2f s CPU), rova rip --jobs 1 %.2f s (%.2f s CPU), --jobs %d %.2f s "
            "(%.2f s CPU)\n",
            round + 1, window.wall, window.cpu, one.wall, one.cpu, jobs, many.wall, many.cpu);
    }
    const double ww = Median(windowWall), wc = Median(windowCpu);
    const double ow = Median(oneWall), oc = Median(oneCpu), mw = Median(manyWall), mc = Median(manyCpu);
    std::printf(
        "median of %d: window %.2f s (%.2f s CPU), rova rip --jobs 1 %.2f s (%.2f s CPU), --jobs %d %.2f s "
        "(%.2f s CPU)\n",
        rounds, ww, wc, ow, oc, jobs, mw, mc);
    std::printf(
        "window / --jobs 1: %.3f wall, %.3f CPU; window / --jobs %d: %.3f wall (goal <= 1.2), %.3f CPU\n",
        ww / ow, wc / oc, jobs, ww / mw, wc / mc);
    Idle(10);
    const long afterKib = ResidentKib();
    std::printf(
        "window RSS: %.1f MiB idle before the rips, %.1f MiB idle after them (ratio %.2f, goal <= 1.1)\n",
        idleKib / 1024.0, afterKib / 1024.0, static_cast<double>(afterKib) / idleKib);
    return 0;
}

// One recording through the real window, offscreen: Record with a duration, wait until the page is
// idle again, then print the process's CPU time (and the main thread's), its peak memory, and
// what the window painted on the way (paint events, the pixels they covered, layout passes). The
// capture device is ALSA's (ALSA_CONFIG_PATH names a file-backed one as device 0), so the data
// takes the user's path.
// Usage: bench_window_record SECONDS FORMAT(0 MP3, 1 OGG, 2 WAVE) FOLDER
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPaintEvent>
#include <QTime>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/Main.h"

namespace {
double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Calls `enabled` when the watched widget becomes enabled.
class EnabledWatch : public QObject {
public:
    EnabledWatch(QWidget* widget, std::function<void()> enabled)
        : FWidget(widget), FEnabled(std::move(enabled)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && FWidget->isEnabled()) FEnabled();
        return false;
    }

private:
    QWidget* FWidget;
    std::function<void()> FEnabled;
};

// Counts the paint events of all widgets, the area they cover and the layout passes; with
// ROVA_BENCH_PAINTS set, prints each paint's widget and region.
class PaintCount : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++Paints;
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            for (const QRect& rect : region) Pixels += static_cast<long long>(rect.width()) * rect.height();
            if (Log)
                std::fprintf(stderr, "paint %s %s\n", object->metaObject()->className(),
                             qPrintable(object->objectName()));
        } else if (event->type() == QEvent::LayoutRequest) {
            ++Layouts;
        }
        return false;
    }
    long long Paints = 0;
    long long Pixels = 0;
    long long Layouts = 0;
    const bool Log = qEnvironmentVariableIsSet("ROVA_BENCH_PAINTS");
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_window_record SECONDS FORMAT FOLDER\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    rova::TForm1 form;
    form.FormCreate({});
    form.show();
    form.txtSaveFile->setText(QString::fromLocal8Bit(argv[3]) + QLatin1Char('/'));
    form.txtSoundTitle->setText(QStringLiteral("Benchmark"));
    form.rgFormat->SetItemIndex(std::atoi(argv[2]));
    form.cbTimeEdit->click();
    form.TimeEdit->setText(QTime(0, 0).addSecs(std::atoi(argv[1])).toString(QStringLiteral("HH:mm:ss")));

    PaintCount paints;
    application.installEventFilter(&paints);
    form.btnStartRecord->click();
    // The program's own event loop, as a user's window runs it, until the page is idle again:
    // woken by the button's change, so the wait adds no timer of its own to what is measured.
    QEventLoop loop;
    EnabledWatch idle(form.btnStartRecord, [&] { loop.quit(); });
    if (!form.btnStartRecord->isEnabled()) loop.exec();
    const bool ended = form.btnStartRecord->isEnabled();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    rusage window{};
    getrusage(RUSAGE_THREAD, &window);
    const auto* sink = dynamic_cast<rova::TACSFileOut*>(form.ActiveOutput);
    const long long bytes = sink ? QFileInfo(QString::fromStdString(sink->FileName())).size() : -1;
    std::printf(
        "cpu_seconds %.3f\nmain_thread_cpu_seconds %.3f\npeak_rss_kib %ld\nfile_bytes %lld\npaints %lld\n"
        "painted_pixels %lld\nlayouts %lld\n",
        CpuSeconds(usage), CpuSeconds(window), usage.ru_maxrss, bytes, paints.Paints, paints.Pixels,
        paints.Layouts);
    return ended ? 0 : 1;
}

// One tick of the level display (level query, meters, automatic level, file size) while the window
// records MP3 from ALSA's device 0 (ALSA_CONFIG_PATH names a file-backed one; bench/window/
// record_cpu.py sets it up). Goal: well under 0.5 ms a tick.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/Main.h"
#include "platform/MainThread.h"

namespace {

void BM_Timer1Timer(benchmark::State& state) {
    QTemporaryDir folder;
    rova::TForm1 form;
    form.FormCreate({});
    form.show();
    form.txtSaveFile->setText(folder.path() + QLatin1Char('/'));
    form.cbTimeEdit->click();
    form.TimeEdit->setText(QStringLiteral("00:10:00"));
    form.cbAutoLevel->setChecked(true);
    form.btnStartRecord->click();
    // The ticks are ours alone.
    form.Timer1->stop();
    for (auto _ : state) form.Timer1Timer();
    form.btnStopRecord->click();
    rova::PumpUntilNotified([&] { return form.btnStartRecord->isEnabled(); }, 30000);
    state.SetLabel(form.lblRecInKb->text().toStdString());
}
BENCHMARK(BM_Timer1Timer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The gauge list preview of a main list as long as the benchmark inventory
// (50,000 gauges unless TARVELO_BENCH_GAUGES says otherwise): the print command
// opens the preview, which takes the list's rows, builds the report and
// shows it; next to a plain program that takes the same cells into a plain
// table and shows it.
//
//   bench_preview [--backend=sqlite|mariadb] [Google Benchmark options]
//
// The list preview reads no database: its rows come from the main list, so
// both back-ends measure the same work on the same rows. "ours" runs until
// the whole list is in the window and its first screen is shown.
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/EditField.h"
#include "mainwindow/Window1.h"
#include "preview/ListLines.h"
#include "preview/Vorschau.h"
#include "preview/ops/ReportText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

void fillList(Window1* w) {
    std::vector<controls::ListBox::NewRow> rows;
    const int gauges = benchinventory::gauges();
    rows.reserve(gauges);
    const QStringList types = {QStringLiteral("Messschieber"), QString::fromUtf8("Bügelmessschraube"),
                               QStringLiteral("Lehrring")};
    const QStringList centres = {QStringLiteral("Dreherei"), QString::fromUtf8("Qualitätssicherung"),
                                 QStringLiteral("PMA")};
    const QStringList makers = {QStringLiteral("M1"), QString::fromUtf8("Größ AG"), QStringLiteral("M2")};
    for (int i = 0; i < gauges; ++i)
        rows.push_back({{QString::number(i + 1), QStringLiteral("PM-%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                         types[i % 3], centres[i % 3], makers[i % 3], QStringLiteral("2025-01-01")}});
    w->ListeListBox1->deleteAllRows();
    w->ListeListBox1->addRows(std::move(rows));
}

// The longest gap between two turns of the event loop while a step runs.
class HoldMeter {
  public:
    HoldMeter() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            worst_ = std::max(worst_, now - last_);
            last_ = now;
            ++ticks_;
        });
    }
    template <class F> double measure(const F& step) {
        timer_.start();
        clock_.start();
        waitForTick();
        worst_ = 0;
        QTimer::singleShot(0, step);
        waitForTick();
        waitForTick();
        timer_.stop();
        return double(worst_);
    }

  private:
    void waitForTick() {
        const int seen = ticks_;
        while (ticks_ == seen)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
    int ticks_ = 0;
};

// Until the whole report is in the text area and shown.
void openPreview() {
    Window1* w = Window1::get();
    showVorschau([w] { return previewValues(w); });
    QApplication::processEvents(); // shown
}

void closePreview() {
    delete Vorschau::current();
}

void BM_Ours(benchmark::State& state) {
    for (auto _ : state) {
        openPreview();
        state.PauseTiming();
        closePreview();
        state.ResumeTiming();
    }
}

// The cells a plain program takes from the list: every row's four shown
// cells in one block, each sharing the list's text, as the list hands them.
std::vector<QString> bareCells(const controls::ListBox* list) {
    return list->shownCells(1, 4);
}

// A plain program showing the same rows: their cells taken into a plain
// table model and shown in a window of the preview's size, to the first
// screen painted.
void BM_Bare(benchmark::State& state) {
    const controls::ListBox* list = Window1::get()->ListeListBox1;
    QStringList headings;
    for (int c = 1; c <= 4; ++c)
        headings << list->heading(c);
    for (auto _ : state) {
        auto table = std::make_unique<bench::BareTable>();
        table->setCells(bareCells(list), headings);
        table->show(QSize(680, 490));
        state.PauseTiming();
        table.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

class Collect : public benchmark::BenchmarkReporter {
  public:
    std::map<std::string, double> ms;
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // The name carries the step's options after its own name.
            const std::string name = r.benchmark_name();
            ms[name.substr(0, name.find('/', name.find('/') + 1))] = r.GetAdjustedRealTime(); // ms
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The preview reads no database; its lines name the back-end asked for, as the others' do.
    benchinventory::chooseBackend(argc, argv);
    const std::string backend = benchinventory::backendName();
    std::vector<char*> args(argv, argv + argc);
    int count = int(args.size());
    QApplication app(count, args.data());
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    App.connected = 0;
    Window1* w = Window1::get();
    w->show();
    fillList(w);
    App.statuspm = 0;
    App.printlisttype = 0;
    QApplication::processEvents();

    benchmark::RegisterBenchmark("preview_list/ours", BM_Ours)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(1.0);
    benchmark::RegisterBenchmark("preview_list/bare", BM_Bare)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(1.0);
    benchmark::Initialize(&count, args.data());
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    // The preview's rows are the bare cells.
    if (previewValues(w).list.cells != bareCells(w->ListeListBox1)) {
        std::fprintf(stderr, "the preview's rows are not the bare cells\n");
        return 1;
    }

    // Where the time goes, on request: taking the rows; the lines of the
    // viewer; the whole text, as printing, e-mail and copying all make it.
    if (qEnvironmentVariableIsSet("PREVIEW_BENCH_PARTS")) {
        QElapsedTimer t;
        t.start();
        preview::Values v = previewValues(w);
        const double a = t.nsecsElapsed() / 1e6;
        t.restart();
        const preview::ListLines lines(QStringList{QStringLiteral("head")}, std::move(v.list));
        const double b = t.nsecsElapsed() / 1e6;
        t.restart();
        const QString whole = lines.text();
        std::fprintf(stderr, "take %.2f lines %.2f whole text %.2f ms (%lld characters)\n", a, b,
                     t.nsecsElapsed() / 1e6, (long long)whole.size());
    }
    // For scale, not a goal: the same text set at once into a bare text area
    // and shown, what any editable text of this size costs.
    double areaAlone = 1e9;
    {
        const QString text = preview::platformLines(PrintViews5(previewValues(w)).text);
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            QPlainTextEdit area;
            area.resize(650, 416);
            area.setPlainText(text);
            area.show();
            QApplication::processEvents();
            areaAlone = std::min(areaAlone, double(t.elapsed()));
        }
    }
    HoldMeter meter;
    std::vector<double> holds;
    for (int i = 0; i < 3; ++i) {
        holds.push_back(meter.measure(openPreview));
        closePreview();
    }
    // Each side's time is the mean of the library's iterations, for the
    // quickest and the median alike.
    bench::printResult("preview_list_" + std::to_string(benchinventory::gauges()),
                       {collect.ms["preview_list/ours"]}, {collect.ms["preview_list/bare"]}, holds);
    std::printf("NOTE\tpreview_list_%d\t%s\tthe text set into a bare text area: %.1f ms\n",
                benchinventory::gauges(), backend.c_str(), areaAlone);
    // For scale as well: the window itself, opened on an empty main list.
    w->ListeListBox1->deleteAllRows();
    QApplication::processEvents();
    double windowAlone = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        openPreview();
        windowAlone = std::min(windowAlone, double(t.nsecsElapsed()) / 1e6);
        closePreview();
        QApplication::processEvents();
    }
    std::printf("NOTE\tpreview_list_%d\t%s\tthe preview opened on an empty list: %.1f ms\n",
                benchinventory::gauges(), backend.c_str(), windowAlone);
    return 0;
}

// The window, offscreen: opening a program of 60,000 instructions (load, list, translate, fill the log
// box, save) must stay under 150 ms, and starting up to a shown window with the example restored under
// 300 ms. Run from an optimised build: build/release/bin/plcburn_window_bench
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "app/modal_dialogs.h"
#include "app/user_app.h"
#include "app/user_dlg.h"
#include "dialogs/control_table.h"
#include "session/settings_place.h"
#include "support/program_source.h"

namespace {

// Any box would be a fault of the benchmark's programs: count them instead of showing them.
class CountingDialogs : public app::ModalDialogs {
public:
    // Counts every message box; each benchmark skips with an error when this is above zero after
    // its runs.
    int shown = 0;
    void showMessage(const QString&, const QString&, QWidget*, const QString&) override { ++shown; }
    bool confirmPowerCycle(const QString&, const QString&, QWidget*) override { return false; }
    QString chooseProgramFile(QWidget*) override { return {}; }
};

// Ten one-item instructions per round, so 60,000 instructions fit the image's 65,536 items.
std::vector<std::uint8_t> contactsProgram(int instructions) {
    // Each round adds ten one-item lines, so 60,000 instructions make 6,000 rounds; for example i
    // = 70 gives X6, M6 and M170, since operands cycle X0–X7, M0–M63 and M100–M199.
    std::string source;
    for (int i = 0; i < instructions / 10; ++i) {
        const std::string n = std::to_string(i % 64);
        source += "LD X" + std::to_string(i % 8) + "\nANI M" + n + "\nOR Y1\nOUT Y0\nLDI X3\nAND M8000\nORI M" + n +
                  "\nOUT M" + std::to_string(100 + i % 100) + "\nLD X7\nOUT Y7\n";
    }
    return wpgtest::compileSource(source + "END\n").bytes;
}

// Returns the written file's path, or an empty string when the file cannot be opened for writing;
// QFile closes the file when it leaves scope.
std::string writeFile(const QTemporaryDir& dir, const char* name, const std::vector<std::uint8_t>& bytes) {
    QFile file(dir.filePath(QString::fromUtf8(name)));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return file.fileName().toStdString();
}

void BM_OpenLargeProgram(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string program = writeFile(dir, "large.wpg", contactsProgram(static_cast<int>(state.range(0))));
    // The settings file lives in the temporary directory, which is removed with the benchmark's
    // other files when dir goes out of scope.
    const auto store = session::openWindowSettings(dir.filePath(QStringLiteral("plc_sys.ini")).toStdString());
    CountingDialogs dialogs;
    app::CUSERDlg window(*store, dialogs);
    // Showing the window and processing its events before the loop keeps the first layout and
    // paint out of the timed iterations.
    window.show();
    QCoreApplication::processEvents();
    // The log box is found by its object name, "ctl" followed by the control id.
    const auto* log = window.findChild<QPlainTextEdit*>(QStringLiteral("ctl%1").arg(dialogs::ctl::kLogBox));
    for (auto _ : state) {
        window.openProgramFile(QString::fromStdString(program));
        QCoreApplication::processEvents();  // the log box lays out and paints what shows
    }
    // Checked once after timing: a box or fewer log lines than instructions (60,000 here) means
    // the program did not open.
    if (dialogs.shown > 0 || log->document()->blockCount() < state.range(0))
        state.SkipWithError("the program did not open");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenLargeProgram)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_StartUpToShownWindow(benchmark::State& state) {
    QTemporaryDir dir;
    QFile example(QStringLiteral(PLCBURN_SOURCE_DIR "/examples/conveyor.wpg"));
    example.open(QIODevice::ReadOnly);
    const QByteArray bytes = example.readAll();
    const std::string program = writeFile(dir, "conveyor.wpg", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // Points file_path at the copied example so that each start restores it, with CRLF line
    // endings.
    const std::string settings = "[sysset]\r\nfile_path=" + program + "\r\n";
    const auto store = session::openWindowSettings(dir.filePath(QStringLiteral("plc_sys.ini")).toStdString());
    CountingDialogs dialogs;
    bool restored = true;
    for (auto _ : state) {
        // The settings file is rewritten outside the timed part, so every start reads the same
        // contents.
        state.PauseTiming();
        writeFile(dir, "plc_sys.ini", std::vector<std::uint8_t>(settings.begin(), settings.end()));
        state.ResumeTiming();
        {
            app::CUSERDlg window(*store, dialogs);
            window.show();
            QCoreApplication::processEvents();  // shown and painted
            // Stays true only if the log box held text after every start.
            restored &= !window.findChild<QPlainTextEdit*>(QStringLiteral("ctl%1").arg(dialogs::ctl::kLogBox))
                             ->toPlainText()
                             .isEmpty();
            // Timing pauses inside the block, so the window's destruction at the closing brace is
            // not measured.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    // Empty bytes mean the example file could not be read.
    if (bytes.isEmpty() || !restored || dialogs.shown > 0) state.SkipWithError("the example was not restored");
}
BENCHMARK(BM_StartUpToShownWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Runs headless unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before any window, since Qt widgets need an application object.
    app::CUSERApp application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Window benchmarks: Calc end to end and one animation frame on the real, offscreen main window.
#include "BenchModels.h"
#include "app/UiSeam.h"
#include "app/Unit1.h"
#include "app/Widgets.h"

#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace modeshape::bench {
namespace {

QApplication& Application() {
    static int argc = 1;
    static char name[] = "modeshape-bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    static const bool looked = (ui::ApplyProgramLook(), true);
    (void)looked;
    return application;
}

// A shown main window holding the given model, calculated once.
std::unique_ptr<TForm1> ShownWindow(int storeys) {
    Application();
    ui::TestHooks().error = [](const QString& text) { qFatal("unexpected error: %s", qPrintable(text)); };
    auto form = std::make_unique<TForm1>();
    form->show();
    QApplication::processEvents();
    form->ShowModel(Model(storeys));
    form->Button2Click();
    return form;
}

// The Calc command from the grid texts to every result on screen.
void BM_WindowCalc(benchmark::State& state) {
    const auto form = ShownWindow(static_cast<int>(state.range(0)));
    for (auto _ : state)
        form->Button2Click();
    benchmark::DoNotOptimize(Unit1::State.Period[1]);
}
BENCHMARK(BM_WindowCalc)->Arg(12)->Arg(20)->Unit(benchmark::kMicrosecond);

// One timer tick: the amplitude step, the frame drawn into the bitmap and handed to Image1.
void BM_AnimationFrame(benchmark::State& state) {
    const auto form = ShownWindow(static_cast<int>(state.range(0)));
    for (auto _ : state)
        form->DrawAnimationFrame();
}
BENCHMARK(BM_AnimationFrame)->Arg(12)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace modeshape::bench

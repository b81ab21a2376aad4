// Program entry: the application object, its title, the main window and the event loop.
#include "UiSeam.h"
#include "Unit1.h"

#include <QApplication>
#include <QCommandLineParser>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[]) {
    // Past the file-size limit (ulimit -f) a save's write then fails with EFBIG and the save reports it,
    // instead of the signal ending the program with the model unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("modeshape"));
    QApplication::setApplicationVersion(QStringLiteral(MODESHAPE_VERSION));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("net.example.modeshape"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Natural vibration modes of shear buildings."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("model"),
        QStringLiteral("Model file (.dat) to open; nothing is calculated until Calc."),
        QStringLiteral("[MODEL.dat]"));
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "modeshape: give at most one model file\n");
        return 1;
    }

    modeshape::ui::ApplyProgramLook();
    modeshape::TForm1 form;
    form.show();
    if (!files.isEmpty())
        form.OpenModelAfterShow(files.front());
    return QApplication::exec();
}

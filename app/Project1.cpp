// Program entry: the application object, its title, the main window and the event loop.
#include "UiSeam.h"
#include "Unit1.h"

#include <QApplication>
#include <QCommandLineParser>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

void DescribeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Natural vibration modes of shear buildings."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("model"),
        QStringLiteral("Model file (.dat) to open; nothing is calculated until Calc."),
        QStringLiteral("[MODEL.dat]"));
}

// Whether the command line asks for the help or the version: they are printed without a display.
bool AsksForText(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

void NameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("modeshape"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MODESHAPE_VERSION));
}

} // namespace

int main(int argc, char* argv[]) {
    // Past the file-size limit (ulimit -f) a save's write then fails with EFBIG and the save reports it,
    // instead of the signal ending the program with the model unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    if (AsksForText(argc, argv)) {
        // No window system is needed for text; process() prints it (or the command-line error) and exits.
        QCoreApplication text(argc, argv);
        NameApplication();
        QCommandLineParser parser;
        DescribeCommandLine(parser);
        parser.process(text);
    }
    QApplication application(argc, argv);
    NameApplication();
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("net.example.modeshape"));

    QCommandLineParser parser;
    DescribeCommandLine(parser);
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

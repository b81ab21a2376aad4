// Start-up timing: `modeshape-startup modeshape` does what the program does up to the first calculated
// window on screen and then quits; `modeshape-startup bare` does the same with an empty Qt Widgets window,
// and `bare-text` with one that shows a line of text (and so loads the font database, as any window with
// text must). bench/startup.sh times whole processes of each.
#include "app/UiSeam.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <iostream>
#include <memory>
#include <string>

int main(int argc, char* argv[]) {
    const std::string kind = argc == 2 ? argv[1] : "";
    if (kind != "modeshape" && kind != "bare" && kind != "bare-text") {
        std::cerr << "usage: modeshape-startup modeshape|bare|bare-text\n";
        return 2;
    }
    QApplication application(argc, argv);
    std::unique_ptr<QMainWindow> window;
    if (kind != "modeshape") {
        window = std::make_unique<QMainWindow>();
        if (kind == "bare-text")
            window->setCentralWidget(new QLabel(QStringLiteral("Mode Shape Calculation (Jacobi)")));
        else
            window->setCentralWidget(new QWidget);
        window->resize(647, 430);
    } else {
        modeshape::ui::ApplyProgramLook();
        window = std::make_unique<modeshape::TForm1>();
    }
    window->show();
    // Quit once the event loop has handled what the first showing queued (expose and first paint).
    QTimer::singleShot(0, &application, &QApplication::quit);
    return QApplication::exec();
}

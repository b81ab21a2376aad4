// Program entry: the application object, its title, the main window and the event loop.
#include "UiSeam.h"
#include "Unit1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("modeshape"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("net.example.modeshape"));
    modeshape::ui::ApplyProgramLook();

    modeshape::TForm1 form;
    form.show();
    return QApplication::exec();
}

#include "platform/artwork.h"
#include "platform/window_manager.h"
#include "startup/command_line.h"
#include "startup/platterix_app.h"
#include "platterix_version.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <clocale>

int main(int argc, char* argv[]) {
    // --help, --version and mistakes end here, before any window or display is touched.
    if (const auto exitCode = platterix::HandleJukeboxCommandLine(argc, argv)) return *exitCode;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Platterix"));
    QApplication::setApplicationVersion(QStringLiteral(PLATTERIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("platterix"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(platterix::artwork::AppIcon(64))));
    // Closing the collection-manager window ends the program, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);
    // The media player library refuses any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");

    platterix::QtWindowManager windowManager;
    platterix::PlatterixApp jukebox(windowManager);
    jukebox.start();
    return QApplication::exec();
}

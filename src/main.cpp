#include "platform/artwork.h"
#include "platform/window_manager.h"
#include "startup/command_line.h"
#include "startup/platterix_app.h"
#include "platterix_version.h"
#include "startup/single_instance.h"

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

    // One jukebox per user: a second start brings the running one forward and ends.
    platterix::SingleInstance instance;
    if (!instance.claim()) return 0;

    platterix::QtWindowManager windowManager;
    platterix::PlatterixApp jukebox(windowManager);
    QObject::connect(&instance, &platterix::SingleInstance::comeForwardRequested,
                     [&jukebox] { jukebox.bringForward(); });
    jukebox.start();
    return QApplication::exec();
}

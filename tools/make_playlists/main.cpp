#include "make_playlists_tool.h"
#include "platterix_version.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(PLATTERIX_VERSION));
    return platterix::RunMakePlaylists(QCoreApplication::arguments().mid(1), stdout, stderr);
}

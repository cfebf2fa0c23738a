/*
 * Entry point: passes every argument after the program name to RunMakePlaylists.
 */
#include "make_playlists_tool.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    return platterix::RunMakePlaylists(QCoreApplication::arguments().mid(1), stdout, stderr);
}

// Build-time helper: paints the program's icon at the given sizes and saves each as
// <folder>/<n>x<n>/apps/platterix.png, the layout of the hicolor icon theme.
//
//   platterix-render-icon FOLDER SIZE...

#include "platform/artwork.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

namespace {

constexpr int kLargestSize = 1024;

int usage() {
    std::fprintf(stderr, "usage: platterix-render-icon FOLDER SIZE...\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) return usage();
    const QDir theme(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > kLargestSize) {
            std::fprintf(stderr, "platterix-render-icon: not an icon size: %s\n", argv[i]);
            return usage();
        }
        const QString folder = theme.filePath(QStringLiteral("%1x%1/apps").arg(size));
        const QString file = QDir(folder).filePath(QStringLiteral("platterix.png"));
        const QImage icon = platterix::artwork::AppIcon(size);
        if (!QDir().mkpath(folder) || !icon.save(file, "PNG")) {
            std::fprintf(stderr, "platterix-render-icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}

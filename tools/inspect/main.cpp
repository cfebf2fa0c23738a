#include "catalogue_report.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    return platterix::RunInspect(QCoreApplication::arguments().mid(1), stdout, stderr);
}

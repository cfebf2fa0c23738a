#pragma once

#include <QObject>
#include <QtGlobal>
#include <QString>

#include <stdexcept>

namespace platterix::testing {

// A window's widget found by its object name, the way the program names it ("Command5",
// and "Label2(3)" for the fourth of the Label2 array). A name that is missing or names
// another kind of widget throws, so a renamed widget fails the test loudly instead of
// crashing it on a null pointer.
template <class T>
T* Named(const QObject& parent, const QString& name) {
    T* child = parent.findChild<T*>(name);
    if (!child) {
        // The test framework reports only that an exception came; the name goes to the log.
        const QString why =
            "no child named " + name + " of the expected type under " + parent.objectName();
        qCritical("%s", qPrintable(why));
        throw std::runtime_error(why.toStdString());
    }
    return child;
}

// One element of a control array: Named<T>(window, "Label2", 3) finds "Label2(3)".
template <class T>
T* Named(const QObject& parent, const char* array, int index) {
    return Named<T>(parent, QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index));
}

}  // namespace platterix::testing

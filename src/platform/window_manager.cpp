#include "window_manager.h"

#include <QWidget>

namespace platterix {

void QtWindowManager::makeTopmost(QWidget& window) {
    if (!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Changing the flags of a shown window hides it; it is shown again below.
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    window.show();
    window.raise();
}

}  // namespace platterix

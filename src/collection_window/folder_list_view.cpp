/*
 * Shows a folder as a chain: the drive root, then each folder down to the one given, indented two
 * blanks per level with open icons, then its subfolders with closed icons. Each item keeps its
 * full path under kPathRole; a double-click or Return/Enter emits folderOpened with that path, and
 * the owner calls display again.
 */
#include "folder_list_view.h"

#include "platform/file_system.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

namespace platterix {

namespace {

constexpr int kPathRole = Qt::UserRole;

}  // namespace

FolderListView::FolderListView(QWidget* parent) : QListWidget(parent) {
    setTextElideMode(Qt::ElideRight);
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderListView::open);
}

void FolderListView::display(const QString& folder, const FileSystem& fs, bool reread) {
    // Showing the same folder again only happens with reread; it then restores the selected path
    // and the scroll position, while a new folder keeps fill's selection of the folder itself.
    const bool same = !shown_.isEmpty() && folder == shown_;
    if (same && !reread) return;
    const QSignalBlocker blocker(this);
    const int scrolled = verticalScrollBar()->value();
    const QString selected = currentItem() ? currentItem()->data(kPathRole).toString() : QString();
    fill(folder, fs);
    shown_ = folder;
    if (!same) return;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->data(kPathRole).toString() == selected) setCurrentItem(item(i));
    }
    verticalScrollBar()->setValue(scrolled);
}

void FolderListView::fill(const QString& folder, const FileSystem& fs) {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [&](const QString& text, const QString& path, int level, const QIcon& icon) {
        auto* item = new QListWidgetItem(icon, QString(2 * level, u' ') + text, this);
        item->setData(kPathRole, path);
        return item;
    };

    // For "c:\music\rock" the root is "c:\" and the names are music and rock.
    const QString root = folder.left(3);  // "c:\"
    const QStringList names = folder.mid(3).split(u'\\', Qt::SkipEmptyParts);
    QString path = root;
    QListWidgetItem* current = add(root, root, 0, open);
    for (int i = 0; i < names.size(); ++i) {
        // The paths grow as "c:\music", then "c:\music\rock", each one level deeper.
        path = i == 0 ? root + names[i] : path + u'\\' + names[i];
        current = add(names[i], path, i + 1, open);
    }
    // The prefix is "c:\music\rock\", so a subfolder "live" gets path "c:\music\rock\live" at
    // level 3.
    const QString prefix = names.isEmpty() ? root : path + u'\\';
    for (const QString& sub : fs.listFolders(prefix))
        add(sub, prefix + sub, names.size() + 1, closed);
    setCurrentItem(current);
}

void FolderListView::open(QListWidgetItem* item) {
    if (item) emit folderOpened(item->data(kPathRole).toString());
}

void FolderListView::keyPressEvent(QKeyEvent* event) {
    // Return and Enter open the current folder instead of the list's own handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        open(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace platterix

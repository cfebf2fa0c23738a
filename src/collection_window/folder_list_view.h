#pragma once

#include <QListWidget>

namespace platterix {

class FileSystem;

// The folder list: the drive's root, the current folder's ancestors and the current folder,
// open, one below the other, then its subfolders. Opening a folder (double click or Enter)
// is reported with its drive-form path; the owner decides.
class FolderListView : public QListWidget {
    Q_OBJECT
public:
    explicit FolderListView(QWidget* parent = nullptr);

    // Shows a folder given in drive form ("c:\music" or "c:\"). The list is read from disk
    // only when the folder differs from the one shown, or when `reread` asks for it (the
    // folders may have changed on disk); the scroll position and the selected line stay when
    // the same folder is read again.
    void display(const QString& folder, const FileSystem& fs, bool reread = false);

signals:
    void folderOpened(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open(QListWidgetItem* item);
    void fill(const QString& folder, const FileSystem& fs);

    QString shown_;  // the folder on show, empty before the first
};

}  // namespace platterix

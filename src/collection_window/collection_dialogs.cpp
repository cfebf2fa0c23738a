#include "collection_dialogs.h"

#include "platform/file_system.h"
#include "platform/plain_text.h"

#include <QFileDialog>
#include <QFileInfo>

namespace platterix {

namespace {

// A file dialog that refuses, with its own warning, what the Collection commands cannot use:
// a missing folder, a read-only file, and a file on none of the jukebox's drives.
class CollectionFileDialog : public QFileDialog {
public:
    CollectionFileDialog(QWidget* parent, const FileSystem& fs, const QString& title, bool open)
        : QFileDialog(parent, title), fs_(fs) {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontResolveSymlinks);
        setOption(QFileDialog::DontConfirmOverwrite);
        setNameFilter(QStringLiteral("Collection (*.ctn)"));
        setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        if (const auto start = fs.toNative(QStringLiteral("c:\\"))) setDirectory(*start);
    }

    QString chosen() const { return chosen_; }

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty()) return;
        const QFileInfo file(files.first());
        QString problem;
        if (!file.dir().exists()) {
            problem = tr("The folder %1 does not exist.").arg(file.path());
        } else if (file.exists() && !file.isWritable()) {
            problem = tr("%1 is read-only.").arg(file.fileName());
        } else if (!fs_.fromNative(file.absoluteFilePath())) {
            problem = tr("%1 is on none of the jukebox's drives.").arg(file.absoluteFilePath());
        }
        if (!problem.isEmpty()) {
            ShowPlainMessage(this, QMessageBox::Warning, windowTitle(), problem);
            return;
        }
        chosen_ = *fs_.fromNative(file.absoluteFilePath());
        QFileDialog::accept();
    }

private:
    const FileSystem& fs_;
    QString chosen_;
};

QString ask(QWidget* parent, const FileSystem& fs, const QString& title, bool open) {
    CollectionFileDialog dialog(parent, fs, title, open);
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : QString();
}

}  // namespace

QString AskOpenCollection(QWidget* parent, const FileSystem& fs) {
    return ask(parent, fs, QStringLiteral("Open Collection"), true);
}

QString AskSaveCollection(QWidget* parent, const FileSystem& fs) {
    return ask(parent, fs, QStringLiteral("Save Collection As"), false);
}

void ShowNotACollection(QWidget* parent, const QString& path) {
    ShowPlainMessage(parent, QMessageBox::Information, path,
                     QStringLiteral("This file does not seem to be a valid .CTN collection\n"
                                    "and it will not be loaded."));
}

}  // namespace platterix

#include "collection_dialogs.h"

#include "platform/file_system.h"
#include "platform/plain_text.h"
#include "settings/program_config.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QSettings>
#include <QUrl>

#include <memory>

namespace platterix {

namespace {

// The program's configuration key of the folder of the Collection last opened or saved.
const QString kFolderKey = QStringLiteral("collections/folder");

}  // namespace

// Ours goes to the program's own configuration folder, so the drive side bar never turns up
// in other programs and nothing is written outside the program's files.
void KeepFileDialogStateToOurselves() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QFileInfo(ProgramConfig::defaultPath()).absolutePath());
}

namespace {

// The side bar's model keeps each place's address in this role.
constexpr int kSidebarUrlRole = Qt::UserRole + 1;

// Names each side-bar place by its drive letter and the name of the drive's root folder
// ("c: ann"), the way the jukebox names drives, instead of a bare folder name. The dialog
// renames its places whenever it learns more about their folders, so the names are put
// back each time.
void nameSidebarPlaces(QAbstractItemModel* places, const FileSystem& fs) {
    auto renaming = std::make_shared<bool>(false);
    auto rename = [places, &fs, renaming] {
        if (*renaming) return;  // our own changes
        *renaming = true;
        for (int row = 0; row < places->rowCount(); ++row) {
            const QModelIndex place = places->index(row, 0);
            const QString label = SidebarLabel(place.data(kSidebarUrlRole).toUrl().toLocalFile(), fs);
            if (!label.isEmpty() && place.data().toString() != label) places->setData(place, label);
        }
        *renaming = false;
    };
    rename();
    QObject::connect(places, &QAbstractItemModel::dataChanged, places, rename);
}

// A file dialog that refuses, with its own warning, what the Collection commands cannot use:
// a missing folder, a read-only file, and a file on none of the jukebox's drives.
class CollectionFileDialog : public QFileDialog {
public:
    CollectionFileDialog(QWidget* parent, const FileSystem& fs, const QString& title, bool open,
                         const QString& startFolder)
        : QFileDialog(parent, title), fs_(fs) {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontResolveSymlinks);
        setOption(QFileDialog::DontConfirmOverwrite);
        setNameFilter(QStringLiteral("Collection (*.ctn)"));
        setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        if (const auto start = fs.toNative(startFolder)) setDirectory(*start);
        showDrivesInSidebar();
    }

    QString chosen() const { return chosen_; }

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty()) return;
        const QString typed = files.first();
        // A Collection saved under a name without ".ctn" would never be listed by Open.
        const bool extensionAdded =
            acceptMode() == AcceptSave && QFileInfo(typed).suffix().compare(u"ctn", Qt::CaseInsensitive) != 0;
        const QFileInfo file(extensionAdded ? typed + QStringLiteral(".ctn") : typed);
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
        // The name typed is not the file written: say so before a file of that name is replaced.
        if (extensionAdded && file.exists()) {
            QMessageBox question(QMessageBox::Question, PlainWindowTitle(windowTitle()),
                                 tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName()),
                                 QMessageBox::Yes | QMessageBox::No, this);
            question.setTextFormat(Qt::PlainText);
            question.setDefaultButton(QMessageBox::No);
            if (question.exec() != QMessageBox::Yes) return;
        }
        chosen_ = *fs_.fromNative(file.absoluteFilePath());
        QFileDialog::accept();
    }

private:
    void showDrivesInSidebar() {
        QList<QUrl> places;
        for (const Drive& drive : fs_.driveMap().drives()) {
            if (fs_.isDriveReady(drive.letter)) places.append(QUrl::fromLocalFile(drive.root));
        }
        setSidebarUrls(places);
        if (auto* sidebar = findChild<QListView*>(QStringLiteral("sidebar"))) {
            nameSidebarPlaces(sidebar->model(), fs_);
        }
    }

    const FileSystem& fs_;
    QString chosen_;
};

// The folder of the Collection last used, when it is still there; else c:\.
QString startFolder(const FileSystem& fs, const ProgramConfig& config) {
    const QString last = config.value(kFolderKey);
    if (!last.isEmpty()) {
        if (const std::optional<QString> folder = fs.folderForm(last)) return *folder;
    }
    return QStringLiteral("c:\\");
}

QString ask(QWidget* parent, const FileSystem& fs, ProgramConfig& config, const QString& title,
            bool open) {
    KeepFileDialogStateToOurselves();
    CollectionFileDialog dialog(parent, fs, title, open, startFolder(fs, config));
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QString chosen = dialog.chosen();
    const QString folder = chosen.left(std::max<qsizetype>(chosen.lastIndexOf(u'\\'), 2) + 1);
    if (config.value(kFolderKey) != folder) config.setValue(kFolderKey, folder);
    return chosen;
}

}  // namespace

QString SidebarLabel(const QString& nativeRoot, const FileSystem& fs) {
    const std::optional<QString> form = fs.fromNative(nativeRoot);
    if (!form || nativeRoot.isEmpty()) return QString();
    const QString name = QFileInfo(nativeRoot).fileName();
    return form->left(2) + u' ' + (name.isEmpty() ? nativeRoot : name);
}

QString AskOpenCollection(QWidget* parent, const FileSystem& fs, ProgramConfig& config) {
    return ask(parent, fs, config, QStringLiteral("Open Collection"), true);
}

QString AskSaveCollection(QWidget* parent, const FileSystem& fs, ProgramConfig& config) {
    return ask(parent, fs, config, QStringLiteral("Save Collection As"), false);
}

void ShowNotACollection(QWidget* parent, const QString& path) {
    ShowPlainMessage(parent, QMessageBox::Information, path,
                     QStringLiteral("This file does not seem to be a valid .CTN collection\n"
                                    "and it will not be loaded."));
}

}  // namespace platterix

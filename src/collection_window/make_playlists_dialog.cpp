/*
 * Runs the Make Playlists command from start to end. A folder dialog, limited to the jukebox's
 * drives, asks where to work. The playlist maker then runs on a worker thread under a modal
 * progress dialog, and the report is turned into a summary that offers to add the new playlists.
 * RunMakePlaylistsCommand fixes the order: ask, map to native form, run, collect the drive-form
 * paths, summarise. The progress dialog and its worker share only `cancelled_`, which is atomic,
 * and `report_`, which the worker writes and `run` reads after waiting for the thread.
 */
#include "make_playlists_dialog.h"

#include "collection_dialogs.h"

#include "platform/file_system.h"
#include "platform/text_codec.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

namespace platterix {

namespace {

// A path in drive form when it lies on a drive, else as it is; escaped, on one line.
QString shown(const QString& nativePath, const FileSystem& fs) {
    // `fromNative` yields no value for a path on none of the drives; the native path is then shown
    // as it came.
    return OneLineText(fs.fromNative(nativePath).value_or(nativePath));
}

// Lists at most a screenful of problems; the count says how many there are in all.
void appendProblems(QString& text, const QString& heading, const std::vector<ScanProblem>& problems,
                    const FileSystem& fs) {
    if (problems.empty()) return;
    // With 14 problems, the heading reads "(14)", ten paths follow, then a single "..." line.
    constexpr std::size_t kShown = 10;
    text += QStringLiteral("\n\n%1 (%2):").arg(heading).arg(problems.size());
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) {
        text += QStringLiteral("\n%1 (%2)").arg(shown(problems[i].path, fs), OneLineText(problems[i].reason));
    }
    if (problems.size() > kShown) text += QStringLiteral("\n...");
}

}  // namespace

QString AskMakePlaylistsFolder(QWidget* parent, const FileSystem& fs) {
    KeepFileDialogStateToOurselves();
    QFileDialog dialog(parent, QStringLiteral("Make Playlists"));
    // Qt's own dialog rather than the platform's, so that the sidebar URLs and the Accept label
    // set here take effect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Make Playlists"));
    // The jukebox's drives beside the folders, as the operator knows them.
    QList<QUrl> drives;
    for (const Drive& drive : fs.driveMap().drives()) {
        // Offline drives are left out of the sidebar.
        if (!drive.offline) drives.append(QUrl::fromLocalFile(drive.root));
    }
    dialog.setSidebarUrls(drives);
    if (const auto start = fs.toNative(QStringLiteral("c:\\"))) dialog.setDirectory(*start);
    // After each refusal the dialog opens again. The loop ends only with an accepted folder on a
    // drive or with Cancel.
    while (dialog.exec() == QDialog::Accepted) {
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) continue;
        const QString native = QFileInfo(chosen.first()).absoluteFilePath();
        // The folder must map to drive form and also exist as a directory on disk.
        if (const auto form = fs.fromNative(native); form && QFileInfo(native).isDir()) return *form;
        QMessageBox::warning(parent, dialog.windowTitle(),
                             QStringLiteral("%1 is on none of the jukebox's drives.").arg(native));
    }
    // Cancel gives the empty text, which RunMakePlaylistsCommand reads as "do nothing".
    return QString();
}

MakePlaylistsDialog::MakePlaylistsDialog(const QString& folder, const QString& nativeFolder,
                                         QWidget* parent)
    : QDialog(parent), folder_(folder), nativeFolder_(nativeFolder) {
    setWindowTitle(QStringLiteral("Make Playlists"));
    setModal(true);
    Status = new QLabel(this);
    Status->setTextFormat(Qt::PlainText);
    Status->setMinimumWidth(420);
    Status->setObjectName(QStringLiteral("Status"));
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 0);  // busy until the album folders are counted
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    // `reject` is overridden, so Cancel only asks the worker to stop; the window closes when the
    // thread finishes.
    connect(Cancel, &QPushButton::clicked, this, &MakePlaylistsDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Status);
    layout->addWidget(Progress);
    layout->addWidget(Cancel, 0, Qt::AlignRight);
    Status->setText(QStringLiteral("Looking for album folders in %1").arg(OneLineText(folder_)));
}

MakePlaylistsDialog::~MakePlaylistsDialog() {
    // `worker_` is non-null only from `run`'s start to its cleanup. Raising the flag makes the
    // progress callback return false, and waiting keeps the thread from outliving the `this` it
    // captured.
    if (worker_) {
        cancelled_ = true;
        worker_->wait();
    }
}

PlaylistMakerReport MakePlaylistsDialog::run() {
    PlaylistMakerOptions options;
    // Called on the worker thread. The display is sent to the window's thread as a queued call,
    // and the return value, false once cancelled, is what the maker gets to decide whether to go
    // on.
    options.progress = [this](const PlaylistMakerProgress& progress) {
        // Shown on the window's thread; the dialog outlives the worker (it waits for it).
        QMetaObject::invokeMethod(this, [this, progress] { showProgress(progress); },
                                  Qt::QueuedConnection);
        return !cancelled_.load();
    };
    // `options` is captured by copy. The worker's only write to the dialog is `report_`, at the
    // very end.
    worker_ = QThread::create([this, options] { report_ = MakeAlbumPlaylists(nativeFolder_, options); });
    // The thread's finished signal is what ends `exec` below, whether the run completed or was
    // cancelled.
    connect(worker_, &QThread::finished, this, [this] { done(QDialog::Accepted); });
    worker_->start();
    // The modal event loop also delivers the queued progress calls.
    exec();
    // Makes sure the thread has ended and `report_` is complete before the thread object is
    // deleted and the report read.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    return report_;
}

void MakePlaylistsDialog::reject() {
    // The run ends at the next folder; the dialog closes when the worker has finished.
    cancelled_ = true;
    Cancel->setEnabled(false);
    Status->setText(QStringLiteral("Stopping..."));
}

void MakePlaylistsDialog::showProgress(const PlaylistMakerProgress& progress) {
    // Progress calls still queued after Cancel are dropped, so "Stopping..." stays on screen.
    if (cancelled_) return;
    // A total of 0 means the album folders are still being counted; the bar keeps its busy range.
    if (progress.total == 0) {
        Status->setText(QStringLiteral("Looking for album folders in %1").arg(OneLineText(folder_)));
        return;
    }
    Progress->setRange(0, progress.total);
    // For total 20 and done 4, the bar shows 4 of 20 and the status reads "Album folder 5 of 20:
    // name". The folder in hand is the one after those done.
    Progress->setValue(progress.done);
    // A progress report without a folder moves only the bar.
    if (!progress.folder.isEmpty()) {
        const QString name = OneLineText(QFileInfo(progress.folder).fileName());
        Status->setText(QStringLiteral("Album folder %1 of %2: %3")
                            .arg(progress.done + 1)
                            .arg(progress.total)
                            .arg(name));
    }
}

QString MakePlaylistsSummary(const PlaylistMakerReport& report, const FileSystem& fs) {
    // The "Cancelled." prefix marks a run the operator stopped.
    QString text = report.cancelled ? QStringLiteral("Cancelled. ") : QString();
    text += QStringLiteral("Playlists made: %1\nFolders skipped because they hold a playlist: %2\n"
                           "Folders and songs that could not be read: %3")
                .arg(report.made.size())
                .arg(report.skipped.size())
                .arg(report.unreadable.size());
    // This line appears only when some playlist failed to be written.
    if (!report.notWritten.empty()) {
        text += QStringLiteral("\nPlaylists that could not be written: %1").arg(report.notWritten.size());
    }
    for (const auto& made : report.made) {
        // Only playlists whose wanted name was taken get a line naming both the taken name and the
        // one made.
        if (made.nameTaken.isEmpty()) continue;
        text += QStringLiteral("\n%1 was taken: made %2 instead")
                    .arg(OneLineText(made.nameTaken), OneLineText(QFileInfo(made.playlist).fileName()));
    }
    appendProblems(text, QStringLiteral("Could not be read"), report.unreadable, fs);
    appendProblems(text, QStringLiteral("Could not be written"), report.notWritten, fs);
    appendProblems(text, QStringLiteral("Not followed"), report.notFollowed, fs);
    return text;
}

QStringList MadePlaylistPaths(const PlaylistMakerReport& report, const FileSystem& fs) {
    QStringList paths;
    for (const auto& made : report.made) {
        // Playlists lying on none of the drives are dropped, so this list can be shorter than
        // `report.made`.
        if (const auto form = fs.fromNative(made.playlist)) paths.append(*form);
    }
    return paths;
}

MakePlaylistsOutcome RunMakePlaylistsCommand(QWidget* parent, const FileSystem& fs) {
    const QString folder = AskMakePlaylistsFolder(parent, fs);
    // An empty folder means the operator cancelled; the outcome then is no playlists and no offer.
    if (folder.isEmpty()) return {};
    const std::optional<QString> native = fs.toNative(folder);
    if (!native) return {};
    PlaylistMakerReport report;
    {
        MakePlaylistsDialog progress(folder, *native, parent);
        report = progress.run();
    }
    MakePlaylistsOutcome outcome;
    outcome.made = MadePlaylistPaths(report, fs);
    // With nothing made, the box is informational with only OK. Otherwise it becomes a yes/no
    // question.
    QMessageBox summary(outcome.made.isEmpty() ? QMessageBox::Information : QMessageBox::Question,
                        QStringLiteral("Make Playlists"), MakePlaylistsSummary(report, fs),
                        QMessageBox::NoButton, parent);
    // Plain text, so markup-like characters in paths and reasons are shown as they are.
    summary.setTextFormat(Qt::PlainText);
    if (outcome.made.isEmpty()) {
        summary.setStandardButtons(QMessageBox::Ok);
        summary.exec();
        return outcome;
    }
    summary.setInformativeText(QStringLiteral("Add the new playlists to the jukebox list?"));
    summary.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    summary.setDefaultButton(QMessageBox::Yes);
    // Yes is the default button; any other way of closing the box counts as declining.
    outcome.addToJukebox = summary.exec() == QMessageBox::Yes;
    return outcome;
}

}  // namespace platterix

/*
 * Shows the songs and albums played most in a chosen period, exports them to CSV and clears the
 * history on request. `refresh` asks PlayHistory for the period ending at `now_` and disables
 * Export. The answer arrives through the `mostPlayedReady` signal in `showLists`, which fills both
 * tables, keeps the result in `shown_` for export and emits `listsShown`. Clearing the history
 * leads back to `refresh` through the history's `cleared` signal.
 */
#include "most_played_dialog.h"

#include "collection_dialogs.h"

#include "history/most_played.h"
#include "history/play_history.h"
#include "platform/atomic_file.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace platterix {
namespace {

QTableWidget* MakeTable(const QStringList& headings, const char* name, QWidget* parent) {
    // Read-only tables with whole-row selection. The first column stretches to take the spare
    // width.
    auto* table = new QTableWidget(0, int(headings.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return table;
}

// Items show text as it is, never as markup.
void Fill(QTableWidget* table, const QList<PlayCount>& counts, bool withAlbum) {
    // Setting the row count to the list's size replaces whatever an earlier answer put in the
    // table.
    table->setRowCount(int(counts.size()));
    for (int row = 0; row < counts.size(); ++row) {
        const PlayCount& count = counts.at(row);
        // The songs table gets four cells per row: title, album, plays, time. The albums table
        // gets three, with the title cell under "Album".
        QStringList cells{count.title.trimmed()};
        if (withAlbum) cells << count.album;
        cells << QString::number(count.plays) << PlayedTimeText(count.playedMs);
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            // The key of each entry is only shown as the first cell's tooltip.
            if (column == 0) item->setToolTip(count.key);
            // The last two cells, plays and time, are right-aligned: columns 2 and 3 in the songs
            // table, 1 and 2 in the albums table.
            if (column >= cells.size() - 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
    }
}

}  // namespace

MostPlayedDialog::MostPlayedDialog(PlayHistory& history, QWidget* parent,
                                   std::function<QDateTime()> now)
    : QDialog(parent), history_(history), now_(std::move(now)) {
    setObjectName(QStringLiteral("mostPlayed"));
    setWindowTitle(QStringLiteral("Most Played"));
    resize(640, 520);

    period_ = new QComboBox(this);
    period_->setObjectName(QStringLiteral("period"));
    for (const PeriodChoice& choice : PeriodChoices()) {
        // Each choice carries its number of days as item data, which `refresh` passes to
        // PeriodEnding.
        period_->addItem(QString::fromLatin1(choice.caption), choice.days);
    }
    // Opens on the second period choice.
    period_->setCurrentIndex(1);
    songs_ = MakeTable({QStringLiteral("Song"), QStringLiteral("Album"), QStringLiteral("Plays"),
                        QStringLiteral("Time")},
                       "songs", this);
    albums_ = MakeTable({QStringLiteral("Album"), QStringLiteral("Plays"), QStringLiteral("Time")},
                        "albums", this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setTextFormat(Qt::PlainText);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    export_ = buttons->addButton(QStringLiteral("&Export CSV..."), QDialogButtonBox::ActionRole);
    export_->setObjectName(QStringLiteral("export"));
    clear_ = buttons->addButton(QStringLiteral("C&lear History..."), QDialogButtonBox::ResetRole);
    clear_->setObjectName(QStringLiteral("clear"));
    // The Close button emits `rejected`, which closes the window.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(export_, &QPushButton::clicked, this, &MostPlayedDialog::exportClicked);
    connect(clear_, &QPushButton::clicked, this, &MostPlayedDialog::clearClicked);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(period_);
    layout->addWidget(new QLabel(QStringLiteral("Songs"), this));
    layout->addWidget(songs_, 3);
    layout->addWidget(new QLabel(QStringLiteral("Albums"), this));
    layout->addWidget(albums_, 2);
    layout->addWidget(status_);
    layout->addWidget(buttons);

    // Each new period choice sends a new request.
    connect(period_, &QComboBox::currentIndexChanged, this, &MostPlayedDialog::refresh);
    connect(&history_, &PlayHistory::mostPlayedReady, this, &MostPlayedDialog::showLists);
    // After a clear, the lists are asked for again, so the emptied history shows at once.
    connect(&history_, &PlayHistory::cleared, this, &MostPlayedDialog::refresh);
    // The first request is sent while the window is built. It reads "Reading the play history..."
    // until the answer arrives.
    refresh();
}

void MostPlayedDialog::refresh() {
    status_->setText(QStringLiteral("Reading the play history..."));
    // Export stays off while a request is pending and is decided again in `showLists`.
    export_->setEnabled(false);
    // At most `kListed` (50) entries are asked for, over the chosen number of days ending at
    // `now_()`.
    history_.askMostPlayed(PeriodEnding(now_(), period_->currentData().toInt()), kListed);
}

void MostPlayedDialog::showLists(const MostPlayed& result) {
    // An answer to an earlier period that another choice overtook is shown all the same,
    // and replaced when the later one arrives.
    shown_ = result;
    Fill(songs_, result.songs, true);
    Fill(albums_, result.albums, false);
    // A failed read takes precedence over an empty result.
    if (result.failed) {
        status_->setText(QStringLiteral("The play history cannot be read."));
    } else if (result.songs.isEmpty()) {
        status_->setText(QStringLiteral("Nothing played in this period."));
    } else {
        status_->setText(QStringLiteral("%1 songs and %2 Albums")
                             .arg(result.songs.size())
                             .arg(result.albums.size()));
    }
    // Export is enabled only for a successful answer with at least one song.
    export_->setEnabled(!result.failed && !result.songs.isEmpty());
    emit listsShown();
}

bool MostPlayedDialog::exportTo(const QString& file) {
    // Writes `shown_`, so the file holds exactly the lists last shown.
    if (!ReplaceFileAtomically(file, MostPlayedCsv(shown_))) {
        status_->setText(QStringLiteral("Could not write %1").arg(file));
        return false;
    }
    status_->setText(QStringLiteral("Written to %1").arg(file));
    return true;
}

void MostPlayedDialog::exportClicked() {
    KeepFileDialogStateToOurselves();
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export Most Played"), QStringLiteral("most-played.csv"),
        QStringLiteral("CSV files (*.csv)"));
    // An empty name means the save dialog was cancelled.
    if (!file.isEmpty()) exportTo(file);
}

void MostPlayedDialog::clearClicked() {
    const auto answer = QMessageBox::question(
        this, QStringLiteral("Clear History"),
        QStringLiteral("Forget every song played so far? Random play forgets them too."));
    // Only Yes clears. The window then refreshes through the `cleared` connection made in the
    // constructor.
    if (answer == QMessageBox::Yes) history_.clear();
}

}  // namespace platterix

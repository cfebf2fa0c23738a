#pragma once

#include "history/play_record.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace platterix {

class PlayHistory;

// "Most Played": the songs and Albums played most in a chosen period, from the play
// history, an export of both lists to CSV, and clearing the history. The lists arrive from
// the history's thread; until then the window says it is reading.
class MostPlayedDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kListed = 50;

    // `now` gives the moment periods end at (the clock, unless a test sets another).
    MostPlayedDialog(PlayHistory& history, QWidget* parent = nullptr,
                     std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); });

    // Asks the history for the period chosen.
    void refresh();
    const MostPlayed& shown() const { return shown_; }
    // Writes the lists shown as CSV; false (and the reason shown) when it cannot.
    bool exportTo(const QString& file);

signals:
    void listsShown();

private:
    void showLists(const MostPlayed& result);
    void exportClicked();
    void clearClicked();

    PlayHistory& history_;
    std::function<QDateTime()> now_;
    MostPlayed shown_;
    QComboBox* period_ = nullptr;
    QTableWidget* songs_ = nullptr;
    QTableWidget* albums_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* clear_ = nullptr;
};

}  // namespace platterix

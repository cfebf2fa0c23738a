// Coins through the real credit ledger and its file, for the balance's kill test.
//
//   credit_write_loop coins FOLDER   one coin of one credit after another until killed; prints
//                                    "start BALANCE" first, then "coin BALANCE" once each coin
//                                    is on disk
//   credit_write_loop check FOLDER   prints "balance BALANCE COINS" as a restart reads it back;
//                                    exit 1 when the file could not be read
#include "platform/operator_notices.h"
#include "settings/program_config.h"
#include "venue/credit_file.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>
#include <cstring>

namespace platterix {
namespace {

int run(const char* verb, const QString& folder) {
    ProgramConfig config(folder + QStringLiteral("/platterix.conf"));
    OperatorNotices notices;
    CreditFile file(folder + QStringLiteral("/credits.json"), config, notices);
    CreditLedger ledger(file, file.load(), QDate(2026, 1, 1));
    if (notices.isRaised(NoticeTopic::Credits)) {
        std::fprintf(stderr, "%s\n", qPrintable(notices.text(NoticeTopic::Credits)));
        return 1;
    }
    if (std::strcmp(verb, "check") == 0) {
        std::printf("balance %d %lld\n", ledger.balance(), static_cast<long long>(ledger.counters().coins[0]));
        return 0;
    }
    CreditRules rules;
    rules.enabled = true;
    ledger.setRules(rules);
    std::printf("start %d\n", ledger.balance());
    std::fflush(stdout);
    for (;;) {
        ledger.insertCoin(0);
        if (!ledger.saved()) return 1;
        std::printf("coin %d\n", ledger.balance());
        std::fflush(stdout);
    }
}

}  // namespace
}  // namespace platterix

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3 || (std::strcmp(argv[1], "coins") != 0 && std::strcmp(argv[1], "check") != 0)) {
        std::fprintf(stderr, "usage: credit_write_loop coins|check FOLDER\n");
        return 2;
    }
    return platterix::run(argv[1], QString::fromLocal8Bit(argv[2]));
}

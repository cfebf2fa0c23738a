#include "phone/access_code.h"

#include <QRandomGenerator>

namespace platterix {

namespace {

quint32 SystemDraw() {
    return QRandomGenerator::system()->generate();
}

// Uniform in 0..9 without the bias of a plain modulo: draws above the last multiple of ten
// are drawn again.
int Digit(const AccessCode::Source& source) {
    constexpr quint32 kLimit = 4294967290U;  // 429496729 * 10
    for (;;) {
        const quint32 n = source();
        if (n < kLimit) return static_cast<int>(n % 10);
    }
}

}  // namespace

AccessCode::AccessCode(QDate today, Source source)
    : source_(source ? std::move(source) : Source(SystemDraw)) {
    renew(today);
}

void AccessCode::renew(QDate today) {
    QString code;
    for (int i = 0; i < kAccessCodeDigits; ++i) code += QChar(u'0' + Digit(source_));
    code_ = code;
    issued_ = today;
}

bool AccessCode::renewIfNewDay(QDate today) {
    if (today == issued_) return false;
    renew(today);
    return true;
}

bool AccessCode::matches(QStringView typed) const {
    typed = typed.trimmed();
    if (typed.size() > kMaxTypedCodeLength) return false;
    return SameTextConstantTime(typed, code_);
}

bool SameTextConstantTime(QStringView a, QStringView b) {
    // Every character of the longer text is looked at, whatever agrees.
    const qsizetype n = std::max(a.size(), b.size());
    unsigned differ = a.size() == b.size() ? 0U : 1U;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned x = i < a.size() ? a[i].unicode() : 0U;
        const unsigned y = i < b.size() ? b[i].unicode() : 0xFFFFU;
        differ |= x ^ y;
    }
    return differ == 0;
}

}  // namespace platterix

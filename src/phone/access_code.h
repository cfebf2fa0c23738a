#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <functional>

namespace platterix {

inline constexpr int kAccessCodeDigits = 6;
// The most characters of a typed code looked at: anything longer is wrong at once.
inline constexpr int kMaxTypedCodeLength = 32;

// The short code a guest types before the phone may ask for songs. It is drawn from the
// system's cryptographic source, changes on the first look of each new day and whenever the
// operator renews it, and a typed code is compared in constant time.
class AccessCode {
public:
    // One uniform 32-bit number per call; the system's cryptographic source unless told.
    using Source = std::function<quint32()>;
    explicit AccessCode(QDate today, Source source = {});

    const QString& code() const { return code_; }
    QDate issued() const { return issued_; }

    // A new code at once (the operator asked for one).
    void renew(QDate today);
    // A new code when `today` is not the day of the current one. True when it changed.
    bool renewIfNewDay(QDate today);

    // Whether `typed` is the code: blanks around it are ignored, and the time taken does not
    // depend on how many digits agree.
    bool matches(QStringView typed) const;

private:
    Source source_;
    QString code_;
    QDate issued_;
};

// Compares two texts in a time that depends only on their lengths.
bool SameTextConstantTime(QStringView a, QStringView b);

}  // namespace platterix

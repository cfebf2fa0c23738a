/*
 * Makes and checks the stored form of the lock password with OpenSSL. Make draws a random salt and
 * derives a PBKDF2 digest under it. Matches parses the salt back out of a stored form, derives
 * again and compares the digests. The form checks sort settings lines into plain digits, stored
 * forms and unusable text, and InEffect combines them for one line. All digests come from derive,
 * so Make and Matches agree on algorithm, iteration count and length; derive throws when OpenSSL
 * reports a failure, and Make throws when no random bytes are available.
 */
#include "stored_password.h"

#include <QByteArray>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace platterix::stored_password {

namespace {

// The longest password the keypad types.
constexpr qsizetype kMaxPlainDigits = 10;

QByteArray derive(const QString& password, const QByteArray& salt) {
    const QByteArray text = password.toUtf8();
    // The buffer is left uninitialised because PBKDF2 writes all kDigestBytes of it on success; on
    // failure it is dropped along with the exception.
    QByteArray digest(kDigestBytes, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(text.constData(), static_cast<int>(text.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<int>(salt.size()), kIterations, EVP_sha256(),
                                     kDigestBytes, reinterpret_cast<unsigned char*>(digest.data()));
    if (ok != 1) throw std::runtime_error("PBKDF2 failed");
    return digest;
}

// Only lowercase is accepted, which matches what toHex writes; a line with "AB" in it is therefore
// not a stored form.
bool isLowerHex(QStringView text) {
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    }
    return true;
}

}  // namespace

QString Make(const QString& password) {
    // The empty password is stored as the empty text, with no salt, and Matches handles that case
    // before any parsing.
    if (password.isEmpty()) return QString();
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) {
        throw std::runtime_error("no random bytes for the password salt");
    }
    return QString::fromLatin1(salt.toHex()) + u':' +
           QString::fromLatin1(derive(password, salt).toHex());
}

bool Matches(const QString& entry, const QString& stored) {
    // An empty stored form matches only the empty entry, and PBKDF2 is not run.
    if (stored.isEmpty()) return entry.isEmpty();
    if (!IsStoredForm(stored)) return false;
    // IsStoredForm has already put the colon at index 32, so the salt decodes to 16 bytes and the
    // expected digest to 32, which is the length the comparison below reads.
    const qsizetype colon = stored.indexOf(u':');
    const QByteArray salt = QByteArray::fromHex(QStringView(stored).left(colon).toLatin1());
    const QByteArray expected = QByteArray::fromHex(QStringView(stored).mid(colon + 1).toLatin1());
    const QByteArray actual = derive(entry, salt);
    // CRYPTO_memcmp takes the same time whichever byte first differs.
    return CRYPTO_memcmp(actual.constData(), expected.constData(), kDigestBytes) == 0;
}

bool IsStoredForm(const QString& text) {
    constexpr qsizetype kSaltDigits = 2 * kSaltBytes;
    constexpr qsizetype kDigestDigits = 2 * kDigestBytes;
    // With 16 and 32 bytes this is 32 hex digits, a colon at index 32, then 64 digits: 97
    // characters in all.
    return text.size() == kSaltDigits + 1 + kDigestDigits && text.at(kSaltDigits) == u':' &&
           isLowerHex(QStringView(text).left(kSaltDigits)) &&
           isLowerHex(QStringView(text).mid(kSaltDigits + 1));
}

bool IsPlainForm(const QString& text) {
    // For example, "0123456789" passes, while an eleventh digit or any letter fails.
    if (text.isEmpty() || text.size() > kMaxPlainDigits) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool IsUsableLine(const QString& line) {
    return line.isEmpty() || IsStoredForm(line) || IsPlainForm(line);
}

QString InEffect(const QString& line) {
    // A plain line is hashed again on every call, so two calls give different salts that both
    // match the same digits; this function does not rewrite the line.
    if (IsPlainForm(line)) return Make(line);
    // Any other line yields the empty text, which Matches accepts only for the empty entry.
    return IsUsableLine(line) ? line : QString();
}

}  // namespace platterix::stored_password

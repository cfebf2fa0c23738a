#include "stored_password.h"

#include <QByteArray>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace platterix::stored_password {

namespace {

QByteArray derive(const QString& password, const QByteArray& salt) {
    const QByteArray text = password.toUtf8();
    QByteArray digest(kDigestBytes, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(text.constData(), static_cast<int>(text.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<int>(salt.size()), kIterations, EVP_sha256(),
                                     kDigestBytes, reinterpret_cast<unsigned char*>(digest.data()));
    if (ok != 1) throw std::runtime_error("PBKDF2 failed");
    return digest;
}

bool isLowerHex(QStringView text) {
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    }
    return true;
}

}  // namespace

QString Make(const QString& password) {
    if (password.isEmpty()) return QString();
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) {
        throw std::runtime_error("no random bytes for the password salt");
    }
    return QString::fromLatin1(salt.toHex()) + u':' +
           QString::fromLatin1(derive(password, salt).toHex());
}

bool Matches(const QString& entry, const QString& stored) {
    if (stored.isEmpty()) return entry.isEmpty();
    const qsizetype colon = stored.indexOf(u':');
    if (colon < 0) return false;
    const QStringView saltHex = QStringView(stored).left(colon);
    const QStringView digestHex = QStringView(stored).mid(colon + 1);
    if (saltHex.isEmpty() || saltHex.size() % 2 != 0 || digestHex.size() != 2 * kDigestBytes ||
        !isLowerHex(saltHex) || !isLowerHex(digestHex)) {
        return false;
    }
    const QByteArray salt = QByteArray::fromHex(saltHex.toLatin1());
    const QByteArray expected = QByteArray::fromHex(digestHex.toLatin1());
    const QByteArray actual = derive(entry, salt);
    return CRYPTO_memcmp(actual.constData(), expected.constData(), kDigestBytes) == 0;
}

bool IsPlainForm(const QString& text) {
    return !text.isEmpty() && !text.contains(u':');
}

}  // namespace platterix::stored_password

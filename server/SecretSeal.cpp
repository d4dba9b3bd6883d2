/*
 * Encrypts texts for storage with libsodium's secretbox, under a key held in a file beside the
 * database. load() has to succeed before seal() or open(), which both use the key it sets. A
 * sealed value is the prefix followed by the Base64 of nonce, authentication tag and ciphertext.
 */
#include "SecretSeal.h"

#include <sodium.h>
#include <QFile>

#include <algorithm>

static_assert(SecretSeal::kKeyBytes == crypto_secretbox_KEYBYTES);

SecretSeal::~SecretSeal() {
    // A plain fill could be optimised away just before the object dies; sodium_memzero is not.
    sodium_memzero(m_key.data(), m_key.size());
}

QString SecretSeal::keyFile(const QString& databaseFile) {
    return databaseFile + QStringLiteral(".key");
}

// error must point to a string; it is set when the result is false.
bool SecretSeal::load(const QString& databaseFile, QString* error) {
    // Such a database has no file to put a key beside, so the key lasts as long as this object,
    // and values sealed with it cannot be opened by another.
    if (databaseFile.isEmpty() || databaseFile == QLatin1String(":memory:")) {
        randombytes_buf(m_key.data(), m_key.size());
        return true;
    }
    QFile file(keyFile(databaseFile));
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error =
                QStringLiteral("the key file %1 cannot be read: %2").arg(file.fileName(), file.errorString());
            return false;
        }
        // Asks for one byte more than a key, so a file that is too long fails the size check
        // instead of being cut to fit.
        QByteArray key = file.read(qint64(m_key.size()) + 1);
        if (key.size() != qsizetype(m_key.size())) {
            *error = QStringLiteral("the key file %1 does not hold a key of %2 bytes")
                         .arg(file.fileName())
                         .arg(m_key.size());
            return false;
        }
        std::copy(key.cbegin(), key.cend(), m_key.begin());
        sodium_memzero(key.data(), size_t(key.size()));
        return true;
    }
    randombytes_buf(m_key.data(), m_key.size());
    // Created with the owner's permissions only, never readable by others in between.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(reinterpret_cast<const char*>(m_key.data()), qint64(m_key.size())) !=
            qint64(m_key.size()) ||
        !file.flush()) {
        *error =
            QStringLiteral("the key file %1 cannot be written: %2").arg(file.fileName(), file.errorString());
        file.remove();
        return false;
    }
    return true;
}

bool SecretSeal::isSealed(const QString& stored) {
    return stored.startsWith(QLatin1String(kPrefix));
}

// A fresh random nonce makes the same text seal differently each time, so sealed values cannot be
// compared for equality. A text of 5 bytes gives a box of 24 + 16 + 5 = 45 bytes, or 60 Base64
// characters after the prefix.
QString SecretSeal::seal(const QString& clear) const {
    if (clear.isEmpty()) {
        return QString();
    }
    const QByteArray message = clear.toUtf8();
    QByteArray box(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          quint64(message.size()), nonce, m_key.data());
    return QLatin1String(kPrefix) + QString::fromLatin1(box.toBase64());
}

// An empty value opens as an empty text; no value at all means that it was not sealed, is
// malformed or fails authentication.
std::optional<QString> SecretSeal::open(const QString& stored) const {
    if (stored.isEmpty()) {
        return QString();
    }
    if (!isSealed(stored)) {
        return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(qsizetype(qstrlen(kPrefix))).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& box = decoded.decoded;
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // The length check also keeps the message size below from going negative.
    if (!decoded || box.size() < overhead) {
        return std::nullopt;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray message(box.size() - overhead, '\0');
    // Fails for a different key or a changed byte, as the tag is checked before anything is
    // decrypted.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
            quint64(box.size()) - crypto_secretbox_NONCEBYTES, nonce, m_key.data()) != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(message);
}

#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// Seals the short secrets a user row holds (the numeric lock password) so that a copy of the database
// alone does not give them away: libsodium's secretbox with a key kept outside the database.
class SecretSeal {
public:
    // What a sealed value starts with; the rest is base64 of nonce and ciphertext.
    static constexpr const char* kPrefix = "sb1:";
    static constexpr std::size_t kKeyBytes = 32;

    SecretSeal() = default;
    ~SecretSeal();
    SecretSeal(const SecretSeal&) = delete;
    SecretSeal& operator=(const SecretSeal&) = delete;

    // The key beside the database (its path + ".key", owner only), made on first start; for ":memory:" a
    // key that lives as long as the process. Needs libsodium started.
    bool load(const QString& databaseFile, QString* error);
    static QString keyFile(const QString& databaseFile);

    // An empty value stays empty: it means "none".
    QString seal(const QString& clear) const;
    // Nothing when the value is not sealed or not with this key.
    std::optional<QString> open(const QString& stored) const;
    static bool isSealed(const QString& stored);

private:
    std::array<unsigned char, kKeyBytes> m_key{};
};

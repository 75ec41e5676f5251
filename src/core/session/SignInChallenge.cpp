/*
 * Makes the two halves of a sign-in proof: a random verifier and the digest derived from it. Both
 * pass through the same base64url encoding.
 */
#include "core/session/SignInChallenge.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace velto::SignInChallenge {

namespace {

QString base64url(const QByteArray& bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

QString makeVerifier()
{
    // Eight 32-bit words are 32 bytes. Base64 turns those into 44 characters ending in one "=",
    // which is omitted.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words)));
    return base64url(bytes);
}

QString challenge(const QString& verifier)
{
    return base64url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

} // namespace velto::SignInChallenge

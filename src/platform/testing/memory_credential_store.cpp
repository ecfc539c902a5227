/*
 * Answers reads, writes and removals from a hash in memory, or reports each of them as unavailable
 * while `available` is false.
 */
#include "platform/testing/memory_credential_store.h"

#include <QTimer>

void MemoryCredentialStore::read(const QString &key, std::function<void(const ReadResult &)> done)
{
    // The result is settled now and copied into the timer's closure, so a write made before `done`
    // runs does not change what it receives.
    ReadResult result;
    if (!available) {
        result.status = Status::Unavailable;
        result.error = QStringLiteral("no credential service");
    } else if (entries.contains(key)) {
        result.status = Status::Ok;
        result.secret = entries.value(key);
    } else {
        result.status = Status::NotFound;
    }
    // Asynchronous like the real store.
    QTimer::singleShot(0, [done = std::move(done), result] { done(result); });
}

CredentialStore::Status MemoryCredentialStore::write(const QString &key, const QString &secret, QString *error)
{
    if (!available) {
        if (error)
            *error = QStringLiteral("no credential service");
        return Status::Unavailable;
    }
    ++writes;
    entries.insert(key, secret);
    return Status::Ok;
}

CredentialStore::Status MemoryCredentialStore::remove(const QString &key, QString *error)
{
    if (!available) {
        if (error)
            *error = QStringLiteral("no credential service");
        return Status::Unavailable;
    }
    // Counts calls, not entries: removing a key that is not there still counts and gives Ok.
    ++removals;
    entries.remove(key);
    return Status::Ok;
}

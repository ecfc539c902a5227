// The desktop's store for secrets (the CDDB proxy password). Nothing here ever writes a secret
// anywhere in the clear; when no store answers, callers keep the secret in memory for the run.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class CredentialStore
{
public:
    enum class Status {
        Ok,
        NotFound, // the store answered: there is no such entry
        Unavailable, // no store answered (no service, locked, timed out)
        Failed, // the store answered with an error
    };
    struct ReadResult
    {
        Status status = Status::Unavailable;
        QString secret;
        QString error;
    };

    virtual ~CredentialStore() = default;

    // Asynchronous; `done` runs on the calling thread's event loop.
    virtual void read(const QString &key, std::function<void(const ReadResult &)> done) = 0;
    // Blocking for a bounded time (they run at save points, also at the very end of the program).
    virtual Status write(const QString &key, const QString &secret, QString *error) = 0;
    virtual Status remove(const QString &key, QString *error) = 0;
};

// The store of the desktop session (Secret Service or KWallet), without an insecure fallback.
std::unique_ptr<CredentialStore> createDesktopCredentialStore();

// The fixed names under which the program keeps its password.
inline const QString kCredentialService = QStringLiteral("Vadrel Studio");
inline const QString kProxyPasswordKey = QStringLiteral("CDDB proxy password");

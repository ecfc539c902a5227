// Credential store over QtKeychain (Secret Service / KWallet through D-Bus).
#include "platform/credential_store.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

constexpr int kBlockingTimeoutMs = 5000;

// Unavailable covers a missing backend and refused access, NotFound a missing entry; every other
// error is Failed.
CredentialStore::Status statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return CredentialStore::Status::Ok;
    case QKeychain::EntryNotFound:
        return CredentialStore::Status::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return CredentialStore::Status::Unavailable;
    default:
        return CredentialStore::Status::Failed;
    }
}

// Runs a job and waits for it, for at most the time-out. A job still running at the time-out
// is left to finish on its own (it deletes itself).
CredentialStore::Status runBlocking(QKeychain::Job *job, QString *error)
{
    // The job must outlive its finished signal here, because its error is read after the loop
    // ends.
    job->setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    // With the loop as context, the connection ends when this function returns, so a job that
    // finishes after the time-out cannot touch the dead locals.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kBlockingTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job that finishes within start() has already called quit, which a loop not yet running
    // would lose; exec would then wait for the full time-out. While the loop runs, other events of
    // this thread are handled too, so callers can be re-entered.
    if (!finished)
        loop.exec();
    if (!finished) {
        // From here nobody else holds the job, so it has to delete itself once it finishes.
        job->setAutoDelete(true);
        if (error)
            *error = QStringLiteral("the credential store did not answer");
        return CredentialStore::Status::Unavailable;
    }
    const auto status = statusOf(job->error());
    // Set on success as well, so callers must judge by the status and not by this text.
    if (error)
        *error = job->errorString();
    job->deleteLater();
    return status;
}

class KeychainCredentialStore : public CredentialStore
{
public:
    void read(const QString &key, std::function<void(const ReadResult &)> done) override
    {
        auto *job = new QKeychain::ReadPasswordJob(kCredentialService);
        // Without a secure backend the job fails instead of falling back to plain-text storage.
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        job->setKey(key);
        // The lambda owns `done` and does not use the store object, so the answer does not depend
        // on the store still existing.
        QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)] {
            ReadResult result;
            result.status = statusOf(job->error());
            if (result.status == Status::Ok)
                result.secret = job->textData();
            else
                result.error = job->errorString();
            done(result);
        });
        job->start();
    }

    Status write(const QString &key, const QString &secret, QString *error) override
    {
        auto *job = new QKeychain::WritePasswordJob(kCredentialService);
        job->setInsecureFallback(false);
        job->setKey(key);
        job->setTextData(secret);
        return runBlocking(job, error);
    }

    Status remove(const QString &key, QString *error) override
    {
        auto *job = new QKeychain::DeletePasswordJob(kCredentialService);
        job->setInsecureFallback(false);
        job->setKey(key);
        const Status status = runBlocking(job, error);
        // Removing an entry that does not exist counts as success, since the wanted state is
        // reached.
        return status == Status::NotFound ? Status::Ok : status;
    }
};

} // namespace

std::unique_ptr<CredentialStore> createDesktopCredentialStore()
{
    return std::make_unique<KeychainCredentialStore>();
}

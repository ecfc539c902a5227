// A credential store in memory for tests; it can also play a store that does not answer.
#pragma once

#include "platform/credential_store.h"

#include <QHash>

class MemoryCredentialStore : public CredentialStore
{
public:
    QHash<QString, QString> entries;
    bool available = true;
    int writes = 0;
    int removals = 0;

    void read(const QString &key, std::function<void(const ReadResult &)> done) override;
    Status write(const QString &key, const QString &secret, QString *error) override;
    Status remove(const QString &key, QString *error) override;
};

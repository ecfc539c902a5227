// What a fault report says about the system: the kernel and the distribution.
#pragma once

#include <QString>

struct SystemVersion
{
    QString platform; // the kernel's name, "Linux"
    int major = 0;
    int minor = 0;
    int build = 0; // the kernel's patch level
    QString description; // the distribution's name and the full kernel release
};

// Read from uname and the os-release file (/etc/os-release, else /usr/lib/os-release).
SystemVersion systemVersion();

// The os-release file's PRETTY_NAME (else NAME and VERSION) from its text; empty when it has none.
QString osReleaseName(const QByteArray &osRelease);

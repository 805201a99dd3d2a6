#pragma once

#include <QString>

#include <array>

struct TAuthor {
    QString name;
    QString mail;
};

using TAuthors = std::array<TAuthor, 4>;

// What the About box shows until the distributor fills in authors.ini.
TAuthors PlaceholderAuthors();

// The four authors of section "Authors" of an INI file (keys name1/mail1 ... name4/mail4);
// a missing file or key gives that author's placeholder, and so does a file that is not a
// regular file or is larger than 64 KiB.
TAuthors ReadAuthors(const QString &iniPath);

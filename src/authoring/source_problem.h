#pragma once

// One thing wrong in a source folder, shown as a compiler would: "FILE:LINE: what is wrong".

#include <QString>

namespace tavik
{

struct SourceProblem {
    QString file; // relative to the source folder, '/' between folders
    int line = 1; // 1 for what concerns the whole file
    QString what;

    friend bool operator==(const SourceProblem &, const SourceProblem &) = default;
};

} // namespace tavik

#pragma once

// A small source folder to start a reference from: one heading, one topic with its main page,
// a state's page with its description, a picture, links and a test of one question. It builds
// and checks clean.

#include <QString>

namespace tavik
{

// Writes the example into `sourceDir`, which must be missing or empty; returns an error text,
// empty on success. On failure nothing of the example is left.
QString WriteExampleSource(const QString &sourceDir);

} // namespace tavik

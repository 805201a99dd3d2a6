#pragma once

#include <QString>
#include <QtGlobal>

// Where tavik.ini is read and written: beside the program, or in the user's configuration
// folder when the program's folder cannot be written.
QString SettingsFilePath();

// The "language" of section "Main"; 1 when the file, the section or the key is missing,
// the value is not an integer, or it is neither 0 nor 1.
quint8 ReadLanguageSetting(const QString &path);

// Writes the language; on failure reports "Unable to write to <path>" and returns false.
bool WriteLanguageSetting(const QString &path, quint8 language);

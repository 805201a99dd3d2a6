#pragma once

#include <QString>
#include <QtGlobal>

// Where tavik.ini is written: beside the program, or in the user's configuration folder when the
// program's folder cannot be written.
QString SettingsFilePath();

// Where tavik.ini is read: where it is written, except that while the user has no file of their
// own in the configuration folder, the one beside the program (an administrator's default) is
// read.
QString SettingsReadPath();

// The "language" of section "Main"; 1 when the file, the section or the key is missing,
// the value is not an integer, or it is neither 0 nor 1.
quint8 ReadLanguageSetting(const QString &path);

// Writes the language; when the write fails (and only then) reports "Unable to write to <path>"
// and returns false. A file of junk is replaced, a link is written through.
bool WriteLanguageSetting(const QString &path, quint8 language);

// Whether pages may run scripts: "javascript=1" in section "Documents" (off otherwise). The
// program never writes it; a data folder's author sets it.
bool ReadDocumentScriptsSetting(const QString &path);

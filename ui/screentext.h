// SPDX-License-Identifier: GPL-3.0-or-later
// The program's texts on screen. Most hold single-byte characters, which
// the windows show as Latin-1, as the stored formats have them; a formula
// and what is said about it are UTF-8, so that "CoCl₂·6H₂O" reaches the
// formula reader as typed. This unit turns them into Qt's strings and back,
// and fills a read-only box with fixed lines.
#pragma once

#include <QString>

#include <string>
#include <vector>

class QPlainTextEdit;

namespace pondera {

// A character a field cannot hold as Latin-1 reads back as "?".
QString ToQString(const std::string& text);
std::string FromQString(const QString& text);
// A formula, or a reason that quotes one.
QString Utf8ToQString(const std::string& text);
std::string QStringToUtf8(const QString& text);

// Makes `text` a read-only text of fixed lines, wrapped at words, without a
// horizontal scroll bar.
void SetFixedLines(QPlainTextEdit& text, const std::vector<std::string>& lines);

}  // namespace pondera

// SPDX-License-Identifier: GPL-3.0-or-later
// The program's texts on screen. They hold single-byte characters, which
// the windows show as Latin-1; this unit turns them into Qt's strings and
// back, and fills a read-only box with fixed lines.
#pragma once

#include <QString>

#include <string>
#include <vector>

class QPlainTextEdit;

namespace pondera {

// A character a field cannot hold as Latin-1 reads back as "?".
QString ToQString(const std::string& text);
std::string FromQString(const QString& text);

// Makes `text` a read-only text of fixed lines, wrapped at words, without a
// horizontal scroll bar.
void SetFixedLines(QPlainTextEdit& text, const std::vector<std::string>& lines);

}  // namespace pondera

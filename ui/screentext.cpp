// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screentext.h"

#include <QPlainTextEdit>

namespace pondera {

QString ToQString(const std::string& text) {
  // The explicit size keeps whatever follows an embedded NUL, where a bare pointer would stop.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) { return text.toLatin1().toStdString(); }

QString Utf8ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string QStringToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

void SetFixedLines(QPlainTextEdit& text, const std::vector<std::string>& lines) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The break goes only between lines, so "a" and "b" give "a\nb" without an empty last line.
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  // Each byte becomes one character here, so a UTF-8 "²" in a line would show as two.
  text.setPlainText(ToQString(joined));
  text.setReadOnly(true);
  text.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}  // namespace pondera

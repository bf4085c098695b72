// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/isotopefile.h"

#include "core/table/isotopetable.h"
#include "ui/screentext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pondera {

// Tests the bare file name, then a path built from the executable's folder, checking only that a
// file exists, not that it can be read.
std::string IsotopeFilePath() {
  if (QFileInfo(kIsotopeFileName).isFile()) return kIsotopeFileName;
  // applicationDirPath() needs the QCoreApplication to exist already.
  const QString installed =
      QDir(QCoreApplication::applicationDirPath())
          .filePath(PONDERA_TABLE_FROM_BINDIR "/" + QString::fromLatin1(kIsotopeFileName));
  return QFileInfo(installed).isFile() ? QStringToUtf8(installed) : kIsotopeFileName;
}

}  // namespace pondera

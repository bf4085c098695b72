// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/errorbox.h"

#include "core/errors.h"
#include "core/table/fileerror.h"
#include "ui/screentext.h"
#include "ui/windowframe.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>

#include <filesystem>

namespace pondera {

void SetApplicationTitle(const std::string& title) {
  QCoreApplication::setApplicationName(ToQString(title));
}

std::string ApplicationTitle() { return FromQString(QCoreApplication::applicationName()); }

std::string ErrorLocationLine(const std::exception& error) {
  const FilePlace* place = PlaceOf(error);
  if (place == nullptr) return "";
  std::string line;
  if (!place->Path().empty()) {
    std::filesystem::path path = place->Path();
    std::error_code failed;
    if (std::filesystem::path absolute = std::filesystem::absolute(path, failed); !failed) {
      path = absolute;
    }
    line = path.string();
  }
  if (place->Line() > 0)
    line += (line.empty() ? "line " : ", line ") + std::to_string(place->Line());
  return line;
}

QString ErrorBoxText(const std::exception& error) {
  QString text = ToQString(WithFullStop(error.what()));
  // Paths are the system's own bytes, not the program's single-byte texts.
  if (const std::string where = ErrorLocationLine(error); !where.empty()) {
    text += '\n' + QFile::decodeName(where.c_str());
  }
  return text;
}

void ShowErrorBox(const std::exception& error) {
  const QPointer<QWidget> owner = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, ToQString(ApplicationTitle()), ErrorBoxText(error),
                  QMessageBox::Ok, owner);
  // A path may hold anything, "<" included; it is never markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
  // The window the error came from is active again once the box is closed,
  // whether or not the window manager sees to it.
  if (owner != nullptr) RequestActivation(owner);
}

bool RunHandler(const std::function<void()>& handler) noexcept {
  if (!handler) return true;
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    ShowErrorBox(error);
  }
  return false;
}

}  // namespace pondera

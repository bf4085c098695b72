// SPDX-License-Identifier: GPL-3.0-or-later
// Telling a screen reader something that is not where the keyboard is: a
// polite announcement, read once the reader has finished what it is saying,
// without moving the focus.
#pragma once

#include <QString>

class QWidget;

namespace pondera {

// Announces `message` as coming from `source`. Nothing happens when no
// assistive technology listens.
void AnnouncePolitely(QWidget& source, const QString& message);

}  // namespace pondera

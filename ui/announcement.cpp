// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/announcement.h"

#include <QAccessible>
#include <QWidget>
#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0) && defined(Q_OS_LINUX)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusArgument>
#include <QDBusMetaType>
#endif

namespace pondera {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void AnnouncePolitely(QWidget& source, const QString& message) {
  QAccessibleAnnouncementEvent event(&source, message);
  event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
  QAccessible::updateAccessibility(&event);
}

#elif defined(Q_OS_LINUX)

namespace {

// Qt before 6.8 has no announcement of its own, so the program sends the
// AT-SPI event itself, on the connection to the accessibility bus that
// Qt's bridge opened under this name: from the same sender as every other
// event of the program, so that a screen reader knows whose it is.
constexpr char kBridgeConnection[] = "a11y";
constexpr char kObjectPathPrefix[] = "/org/a11y/atspi/accessible/";
constexpr char kApplicationPath[] = "/org/a11y/atspi/accessible/root";
constexpr char kObjectEvents[] = "org.a11y.atspi.Event.Object";
// AT-SPI's politeness of a live region: 1 polite, 2 assertive.
constexpr int kPolite = 1;

// The application an event comes from, as AT-SPI writes it: the sender's
// bus name and its root object.
struct ApplicationReference {
  QString bus_name;
  QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ApplicationReference& reference) {
  argument.beginStructure();
  argument << reference.bus_name << reference.path;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ApplicationReference& reference) {
  argument.beginStructure();
  argument >> reference.bus_name >> reference.path;
  argument.endStructure();
  return argument;
}

}  // namespace

}  // namespace pondera

Q_DECLARE_METATYPE(pondera::ApplicationReference)

namespace pondera {

void AnnouncePolitely(QWidget& source, const QString& message) {
  if (!QAccessible::isActive()) return;
  QDBusConnection bus(QString::fromLatin1(kBridgeConnection));
  if (!bus.isConnected()) return;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&source);
  if (accessible == nullptr) return;
  [[maybe_unused]] static const QMetaType registered =
      qDBusRegisterMetaType<ApplicationReference>();
  const QString path =
      QString::fromLatin1(kObjectPathPrefix) + QString::number(QAccessible::uniqueId(accessible));
  QDBusMessage signal = QDBusMessage::createSignal(path, QString::fromLatin1(kObjectEvents),
                                                   QStringLiteral("Announcement"));
  const ApplicationReference application{bus.baseService(),
                                         QDBusObjectPath(QString::fromLatin1(kApplicationPath))};
  signal << QString() << kPolite << 0 << QVariant::fromValue(QDBusVariant(message))
         << QVariant::fromValue(application);
  bus.send(signal);
}

#else

void AnnouncePolitely(QWidget&, const QString&) {}

#endif

}  // namespace pondera

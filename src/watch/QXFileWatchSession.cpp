/*
 * Writes the companion's application context as compact JSON to the configured file, creating its
 * folder first. When the path is empty, every update fails with an error message. Activation has
 * nothing to do for this backend.
 */
#include "QXFileWatchSession.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

QXFileWatchSession::QXFileWatchSession(const QString &contextFilePath) : m_path(contextFilePath) { }

bool QXFileWatchSession::isSupported() const
{
    return !m_path.isEmpty();
}

void QXFileWatchSession::activateSession() { }

bool QXFileWatchSession::updateApplicationContext(const QVariantMap &context, QString *error)
{
    if (m_path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no watch context file is configured");
        return false;
    }
    // The result of mkpath is not checked. A folder that cannot be made shows up as the open
    // failure below.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(QJsonDocument(QJsonObject::fromVariantMap(context)).toJson(QJsonDocument::Compact));
    // commit replaces the target file only if all writing succeeded, so a failure leaves the
    // previous context in place.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

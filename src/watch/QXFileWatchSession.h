#pragma once

#include "QXWatchSession.h"

/// The desktop backend: the context is written as a JSON object to a file that a companion reads. Each write
/// goes to a temporary file that then replaces the old one, so a reader never sees a half-written context.
class QXFileWatchSession : public QXWatchSession
{
public:
    /// An empty path means no companion is configured: the session is then unsupported.
    explicit QXFileWatchSession(const QString &contextFilePath);

    [[nodiscard]] bool isSupported() const override;
    void activateSession() override;
    bool updateApplicationContext(const QVariantMap &context, QString *error) override;

    [[nodiscard]] QString contextFilePath() const { return m_path; }

private:
    QString m_path;
};
